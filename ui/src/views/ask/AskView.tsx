// Where the user puts a question to the company memory and reads a cited
// answer. The shell shows it for "ask" and "firstAsk" in the same place, so
// its state lasts across a change between those two ids and ends when the
// view is left.

import { useEffect, useRef } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { Eyebrow } from '../../widgets/Eyebrow';
import type { AskViewProps } from './props';
import { AnswerCard } from './AnswerCard';
import { AskInput } from './AskInput';
import { AskRail } from './AskRail';
import { NoKeyCard } from './NoKeyCard';
import { OfflineCard } from './OfflineCard';
import { QueuedQuestionsNote } from './QueuedQuestionsNote';
import { ThinkingCard } from './ThinkingCard';
import { useAskSession } from './useAskSession';
import { useContainerWidth } from './useContainerWidth';

const RailWidth = 272;
const ColumnGap = 24;
// Below this the main column would be squeezed, so the rail drops beneath it.
const MinMainWidth = 440;

export function AskView({
  apiBase,
  tenantId,
  provider,
  docCount,
  workspaceName,
  connectors,
  request = null,
  questionsWaiting = 0,
  onRequestHandled,
  onOpenSettings,
  onOpenBriefing,
}: AskViewProps) {
  const [state, session] = useAskSession({ apiBase, tenantId, provider, docCount, workspaceName, connectors });
  const { busy, answer, error } = state;
  const inputRef = useRef<HTMLInputElement>(null);
  const gridRef = useRef<HTMLDivElement>(null);
  const width = useContainerWidth(gridRef);
  const twoColumns = width === null || width >= MinMainWidth + ColumnGap + RailWidth;

  // The focus starts in the input whatever opened the view.
  useEffect(() => inputRef.current?.focus(), []);
  // The shell's request (Ctrl+K, "/", `--ask`, the global shortcut): the
  // focus goes to the input, and a given question is asked at once, or as
  // soon as the question being answered is done.
  const handledRef = useRef<number | null>(null);
  useEffect(() => {
    if (request === null || handledRef.current === request.seq) return;
    if (request.question !== null && busy) return;
    handledRef.current = request.seq;
    inputRef.current?.focus();
    if (request.question !== null) void session.ask(request.question);
    onRequestHandled?.(request.seq);
  }, [request, busy, session, onRequestHandled]);
  // A question asked from the input disables it and so drops the focus; it
  // goes back there when the question ends, unless the user moved it meanwhile.
  useEffect(() => {
    const focused = document.activeElement;
    if (!busy && (focused === null || focused === document.body)) inputRef.current?.focus();
  }, [busy]);

  const ask = (text?: string) => void session.ask(text);

  return (
    <section aria-label="Ask" style={{ minHeight: '100%', padding: '36px 32px 48px' }}>
      <div
        ref={gridRef}
        data-layout={twoColumns ? 'columns' : 'stacked'}
        style={{
          maxWidth: 1020,
          margin: '0 auto',
          display: 'grid',
          gridTemplateColumns: twoColumns ? `minmax(0, 1fr) ${RailWidth}px` : 'minmax(0, 1fr)',
          gap: ColumnGap,
          alignItems: 'start',
        }}
      >
        <div style={{ minWidth: 0 }}>
          <header style={{ marginBottom: 22, animation: 'fadeUp .45s ease both' }}>
            <Eyebrow>Ask Quorix</Eyebrow>
            <h1 style={{ fontFamily: Palette.disp, fontWeight: 800, fontSize: 26, color: Palette.ink0, letterSpacing: '-0.03em', lineHeight: 1.25 }}>
              {answer ? "Here's what your company knows." : 'Ask your organizational brain.'}
            </h1>
            {!answer && !busy && (
              <p style={{ color: Palette.ink2, lineHeight: 1.7, fontSize: 13.5, marginTop: 8, maxWidth: 560 }}>
                Every answer is drawn from your own documents, permission-checked, and cited — so you know exactly where it came from.
              </p>
            )}
          </header>
          <AskInput value={state.input} busy={busy} docCount={docCount} inputRef={inputRef} onInput={session.setInput} onAsk={() => ask()} />
          <div aria-live="polite">
            {busy && questionsWaiting > 0 && <QueuedQuestionsNote count={questionsWaiting} />}
            {busy && <ThinkingCard />}
            {!busy && error === 'offline' && state.offline && (
              <OfflineCard apiBase={apiBase} cause={state.offline} onOpenSettings={onOpenSettings} onRetry={() => ask(state.lastQuestion)} />
            )}
            {!busy && error === 'nokey' && state.keyNeeded && (
              <NoKeyCard provider={state.keyNeeded} onOpenSettings={onOpenSettings} onRetry={() => ask(state.lastQuestion)} />
            )}
            {!busy && answer && <AnswerCard question={state.lastQuestion} answer={answer} onAsk={ask} />}
          </div>
        </div>
        <aside
          aria-label="Ask suggestions and memory status"
          style={{
            display: twoColumns ? 'flex' : 'grid',
            flexDirection: 'column',
            gridTemplateColumns: 'repeat(auto-fill, minmax(240px, 1fr))',
            gap: 12,
            alignItems: twoColumns ? 'stretch' : 'start',
            minWidth: 0,
          }}
        >
          <AskRail
            recent={state.recent}
            recentNote={state.recentNote}
            docCount={docCount}
            onAsk={ask}
            onClearRecent={() => {
              void session.clearRecent();
              // The button goes with the list; the focus goes where the next question starts.
              inputRef.current?.focus();
            }}
            onOpenBriefing={() => void onOpenBriefing()}
          />
        </aside>
      </div>
    </section>
  );
}
