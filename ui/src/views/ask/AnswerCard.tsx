// The answer with what it was drawn from. Every text from a reply is shown
// as text; nothing in it is read as markup, and each is its own isolated run
// (ServiceText). Long lists and a long answer are shown in part.

import { useState } from 'preact/hooks';
import type { AskAnswer } from '../../services/readers';
import type { TurnEnding } from '../../host/history';
import { Palette } from '../../theme/palette';
import { AccessScope } from './AccessScope';
import { AnswerSources } from './AnswerSources';
import { AnswerText } from './AnswerText';
import { answerClipText } from './copyAnswer';
import { answererName } from './askTexts';
import { useTexts, type TextKey } from '../../texts/texts';
import { Followups } from './Followups';
import { Meter } from './Meter';
import { ProviderNotice } from './ProviderNotice';
import { QuestionEcho } from './QuestionEcho';
import { RelatedContext } from './RelatedContext';
import { useCopyAnswer, type CopyState } from './useCopyAnswer';

interface AnswerCardProps {
  question: string;
  answer: AskAnswer;
  /** How the answer ended; a stopped or broken-off one says so under its text. */
  ending?: TurnEnding;
  /** Its turn in the thread. */
  turnKey?: string;
  onAsk: (question: string) => void;
}

const scoreColour = (value: number, good: number) => (value >= good ? Palette.jade : Palette.gold);

function Meters({ answer }: { answer: AskAnswer }) {
  const T = useTexts();
  // A provider answer drew on no retrieval, so it has nothing to measure or scope.
  if (answer.origin !== 'memory') return null;
  const { confidence, freshness, access_level: level } = answer;
  if (confidence === null && freshness === null && level === null) return null;
  return (
    <div style={{ display: 'flex', flexWrap: 'wrap', gap: '14px 18px', alignItems: 'flex-start' }}>
      {confidence !== null && <Meter id="Confidence" label={T.t('ask.confidence')} value={confidence} color={scoreColour(confidence, 88)} />}
      {freshness !== null && <Meter id="Freshness" label={T.t('ask.freshness')} value={freshness} color={scoreColour(freshness, 90)} />}
      {level !== null && <AccessScope level={level} />}
    </div>
  );
}

function Spine({ answer }: { answer: AskAnswer }) {
  const sources = answer.sources;
  const hasMeters = answer.origin === 'memory' && (answer.confidence !== null || answer.freshness !== null || answer.access_level !== null);
  if (sources.length === 0 && !hasMeters && answer.related.length === 0) return null;
  return (
    <div style={{ display: 'flex', gap: 16, marginTop: 22 }}>
      <div
        aria-hidden="true"
        style={{ width: 3, flexShrink: 0, borderRadius: 2, background: `linear-gradient(to bottom, ${Palette.jade}, ${Palette.sky} 55%, ${Palette.lilac})` }}
      />
      <div style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', gap: 18 }}>
        {sources.length > 0 && <AnswerSources sources={sources} />}
        <Meters answer={answer} />
        {answer.related.length > 0 && <RelatedContext related={answer.related} />}
      </div>
    </div>
  );
}

const CopyWords: Record<CopyState, TextKey | null> = {
  idle: null,
  copied: 'ask.copied',
  failed: 'ask.copyFailed',
};

function CopyAction({ state, onCopy }: { state: CopyState; onCopy: () => void }) {
  const T = useTexts();
  const words = CopyWords[state];
  return (
    <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'flex-end', gap: 10, maxWidth: '50%' }}>
      <span
        role="status"
        data-copy-state={state}
        style={{ minWidth: 0, fontSize: 11.5, lineHeight: 1.4, color: state === 'failed' ? Palette.rose : Palette.jade, textAlign: 'right', overflowWrap: 'anywhere' }}
      >
        {words === null ? '' : T.t(words)}
      </span>
      <button
        type="button"
        aria-label={T.t('ask.copyAnswer')}
        onClick={onCopy}
        style={{
          fontFamily: Palette.mono,
          fontSize: 10.5,
          letterSpacing: '0.08em',
          color: Palette.ink2,
          border: `1px solid ${Palette.line}`,
          borderRadius: 6,
          padding: '4px 10px',
          flexShrink: 0,
        }}
      >
        {T.t('ask.copy')}
      </button>
    </div>
  );
}

/** Where the answer came from, on every turn of the thread; a provider's answer has its notice as well. */
function OriginLabel({ answer }: { answer: AskAnswer }) {
  const T = useTexts();
  const words = answer.origin === 'memory' ? T.t('ask.fromMemory') : T.t('ask.fromProvider', { name: answererName(answer.answeredBy, T) });
  return (
    <div
      data-origin-label
      style={{
        fontFamily: Palette.mono,
        fontSize: 9,
        letterSpacing: '0.16em',
        textTransform: 'uppercase',
        color: answer.origin === 'memory' ? Palette.jade : Palette.gold,
        marginBottom: 10,
      }}
    >
      {words}
    </div>
  );
}

/** The mark under an answer that did not come to its end. */
export function EndingMark({ ending }: { ending: TurnEnding }) {
  const T = useTexts();
  if (ending !== 'stopped' && ending !== 'broken-off') return null;
  return (
    <p data-ending={ending} style={{ marginTop: 10, fontFamily: Palette.mono, fontSize: 11, color: ending === 'stopped' ? Palette.ink2 : Palette.gold }}>
      {T.t(ending === 'stopped' ? 'ask.stopped' : 'ask.brokeOff')}
    </p>
  );
}

export function AnswerCard({ question, answer, ending = 'complete', turnKey, onAsk }: AnswerCardProps) {
  const T = useTexts();
  const [copyState, copy] = useCopyAnswer(() => answerClipText(answer, T));
  const [focused, setFocused] = useState(false);

  // Ctrl+C on the card itself copies the whole answer; a selection the user
  // made inside it is copied the usual way.
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget || !event.ctrlKey || event.altKey || event.shiftKey || event.key.toLowerCase() !== 'c') return;
    const selection = document.getSelection();
    if (selection !== null && !selection.isCollapsed && selection.toString() !== '') return;
    event.preventDefault();
    copy();
  };

  return (
    <article
      aria-label={T.t('ask.answer')}
      data-answer-origin={answer.origin}
      data-answered-by={answer.origin === 'provider' ? answer.answeredBy.provider : undefined}
      data-turn-key={turnKey}
      tabIndex={0}
      onKeyDown={onKeyDown}
      onFocus={() => setFocused(true)}
      onBlur={() => setFocused(false)}
      style={{
        background: Palette.bg2,
        border: `1px solid ${focused ? Palette.jade : Palette.line}`,
        borderRadius: 14,
        padding: '22px 24px',
        animation: 'fadeUp .45s ease both',
      }}
    >
      <QuestionEcho question={question}>
        <CopyAction state={copyState} onCopy={copy} />
      </QuestionEcho>
      <OriginLabel answer={answer} />
      {answer.origin === 'provider' && <ProviderNotice answeredBy={answer.answeredBy} />}
      <AnswerText text={answer.answer} />
      <EndingMark ending={ending} />
      <Spine answer={answer} />
      {answer.followups.length > 0 && <Followups followups={answer.followups} onAsk={onAsk} />}
    </article>
  );
}
