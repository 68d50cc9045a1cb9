// Where the user talks with the company memory: questions and their cited
// answers in one thread, kept in the history. The shell shows it for "ask"
// and "firstAsk" in the same place, so its state lasts across a change
// between those two ids; the conversation itself is kept, so it comes back
// when the view opens again.

import { useEffect, useRef } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { Eyebrow } from '../../widgets/Eyebrow';
import type { AskViewProps } from './props';
import { AskInput } from './AskInput';
import { AskRail } from './AskRail';
import { askHeading } from './askTexts';
import { DefaultAskRequests, isNewTurn, latestAnswer, type AskState } from './askSession';
import { ConversationThread } from './ConversationThread';
import { HistoryCard } from './history/HistoryCard';
import { NoKeyCard } from './NoKeyCard';
import { OfflineCard } from './OfflineCard';
import { QueuedQuestionsNote } from './QueuedQuestionsNote';
import { SpokenAnswer, type SpokenSource } from './SpokenAnswer';
import { StopButton, StreamingCard } from './StreamingCard';
import { ThinkingCard } from './ThinkingCard';
import { useAskSession } from './useAskSession';
import { useContainerWidth } from './useContainerWidth';
import { useTexts } from '../../texts/texts';

const RailWidth = 272;
const ColumnGap = 24;
// Below this the main column would be squeezed, so the rail drops beneath it.
const MinMainWidth = 440;

/** The newest answer, as screen readers are to hear it: the one streaming, or the one just answered. */
function spokenSource(state: AskState, streamText: string): SpokenSource | null {
  if (state.pending !== null) return { key: state.pending.key, text: streamText, ending: null };
  const last = state.turns[state.turns.length - 1];
  if (!last || !isNewTurn(last) || last.answer === null) return null;
  return { key: last.key, text: last.answer.answer, ending: last.ending };
}

const quietNote = { fontSize: 11.5, lineHeight: 1.5, color: Palette.ink2, margin: '0 0 12px 2px', overflowWrap: 'anywhere' } as const;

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
  requests = DefaultAskRequests,
}: AskViewProps) {
  const T = useTexts();
  const [state, session, streamText] = useAskSession({ apiBase, tenantId, provider, docCount, workspaceName, connectors, texts: T }, requests);
  const { busy, error, pending } = state;
  const inputRef = useRef<HTMLInputElement>(null);
  const stopRef = useRef<HTMLButtonElement>(null);
  const gridRef = useRef<HTMLDivElement>(null);
  const width = useContainerWidth(gridRef);
  const twoColumns = width === null || width >= MinMainWidth + ColumnGap + RailWidth;
  const streaming = pending?.stage === 'provider';
  const writing = streaming && streamText !== '';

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
  // A question asked from the input disables it and so drops the focus: it
  // goes to Stop while the provider writes, and back to the input when the
  // question ends, unless the user moved it meanwhile.
  const focusDropped = () => document.activeElement === null || document.activeElement === document.body;
  useEffect(() => {
    if (streaming && focusDropped()) stopRef.current?.focus();
  }, [streaming, writing]);
  useEffect(() => {
    if (!busy && focusDropped()) inputRef.current?.focus();
  }, [busy]);

  const ask = (text?: string) => void session.ask(text);
  // The latest turn's origin, the one being written included.
  const heading = askHeading(streaming && pending.answeredBy !== null ? { origin: 'provider', answeredBy: pending.answeredBy } : latestAnswer(state), T);
  const empty = state.turns.length === 0 && !busy;

  return (
    <section aria-label={T.t('nav.ask')} style={{ minHeight: '100%', padding: '36px 32px 48px' }}>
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
            <div style={{ display: 'flex', alignItems: 'flex-start', justifyContent: 'space-between', gap: 12 }}>
              <div style={{ minWidth: 0 }}>
                <Eyebrow>{T.t('ask.eyebrow')}</Eyebrow>
                <h1 style={{ fontFamily: Palette.disp, fontWeight: 800, fontSize: 26, color: Palette.ink0, letterSpacing: '-0.03em', lineHeight: 1.25, overflowWrap: 'anywhere' }}>
                  {heading}
                </h1>
              </div>
              {(state.turns.length > 0 || state.conversationId !== null) && (
                <button
                  type="button"
                  disabled={busy}
                  onClick={() => {
                    void session.newConversation();
                    inputRef.current?.focus();
                  }}
                  style={{
                    flexShrink: 0,
                    fontFamily: Palette.mono,
                    fontSize: 10.5,
                    letterSpacing: '0.06em',
                    color: busy ? Palette.ink3 : Palette.jade,
                    border: `1px solid ${busy ? Palette.line : Palette.jadeBd}`,
                    borderRadius: 8,
                    padding: '6px 12px',
                    marginTop: 4,
                  }}
                >
                  {T.t('ask.newConversation')}
                </button>
              )}
            </div>
            {empty && (
              <p style={{ color: Palette.ink2, lineHeight: 1.7, fontSize: 13.5, marginTop: 8, maxWidth: 560 }}>
                {T.t('ask.intro')}
              </p>
            )}
          </header>
          <ConversationThread turns={state.turns} shownTurn={state.shownTurn} onAsk={ask} />
          {pending !== null && writing && pending.answeredBy !== null && (
            <div style={{ marginBottom: 16 }}>
              <StreamingCard question={pending.question} answeredBy={pending.answeredBy} text={streamText} onStop={session.stop} stopRef={stopRef} />
            </div>
          )}
          {pending !== null && !writing && (
            <div style={{ marginBottom: 16, display: 'flex', flexDirection: 'column', gap: 10 }}>
              <ThinkingCard />
              {streaming && (
                <div style={{ display: 'flex', justifyContent: 'flex-end' }}>
                  <StopButton onStop={session.stop} buttonRef={stopRef} />
                </div>
              )}
            </div>
          )}
          <div aria-live="polite">
            {busy && questionsWaiting > 0 && <QueuedQuestionsNote count={questionsWaiting} />}
            {!busy && error === 'offline' && state.offline && (
              <div style={{ marginBottom: 16 }}>
                <OfflineCard apiBase={apiBase} cause={state.offline} onOpenSettings={onOpenSettings} onRetry={() => ask(state.lastQuestion)} />
              </div>
            )}
            {!busy && error === 'nokey' && state.keyNeeded && (
              <div style={{ marginBottom: 16 }}>
                <NoKeyCard provider={state.keyNeeded} onOpenSettings={onOpenSettings} onRetry={() => ask(state.lastQuestion)} />
              </div>
            )}
            {state.keepNote !== null && (
              <p data-keep-note style={quietNote}>
                {state.keepNote}
              </p>
            )}
            {state.openNote !== null && (
              <p data-open-note style={quietNote}>
                {state.openNote}
              </p>
            )}
          </div>
          <SpokenAnswer source={spokenSource(state, streamText)} />
          <AskInput value={state.input} busy={busy} docCount={docCount} inputRef={inputRef} onInput={session.setInput} onAsk={() => ask()} />
        </div>
        <aside
          aria-label={T.t('ask.railName')}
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
            docCount={docCount}
            onAsk={ask}
            onOpenBriefing={() => void onOpenBriefing()}
            history={
              <HistoryCard
                requests={requests.history}
                revision={state.historyRevision}
                currentId={state.conversationId}
                onOpen={(id, turnId) => void session.openConversation(id, turnId)}
                onDeleted={(id) => void session.forgetConversation(id)}
              />
            }
          />
        </aside>
      </div>
    </section>
  );
}
