// The provider's answer while it is being written: the words so far, drawn
// at most once a frame, and the way to stop it. It is not a live region;
// SpokenAnswer reads it out in sentences.

import type { Ref } from 'preact';
import type { Answerer } from '../../services/readers';
import { Palette } from '../../theme/palette';
import { MarkdownText } from '../../widgets/markdown/MarkdownText';
import { answererName } from './askTexts';
import { ProviderNotice } from './ProviderNotice';
import { QuestionEcho, turnCardStyle } from './QuestionEcho';
import { useTexts } from '../../texts/texts';

export function StopButton({ onStop, buttonRef }: { onStop: () => void; buttonRef?: Ref<HTMLButtonElement> }) {
  const T = useTexts();
  return (
    <button
      ref={buttonRef}
      type="button"
      data-stop
      onClick={onStop}
      style={{
        fontFamily: Palette.mono,
        fontSize: 11,
        letterSpacing: '0.08em',
        color: Palette.ink1,
        border: `1px solid ${Palette.lineL}`,
        borderRadius: 6,
        padding: '5px 12px',
        flexShrink: 0,
      }}
    >
      {T.t('ask.stop')}
    </button>
  );
}

interface StreamingCardProps {
  question: string;
  answeredBy: Answerer;
  text: string;
  onStop: () => void;
  stopRef?: Ref<HTMLButtonElement>;
}

export function StreamingCard({ question, answeredBy, text, onStop, stopRef }: StreamingCardProps) {
  const T = useTexts();
  return (
    <article aria-label={T.t('ask.beingWritten')} aria-busy="true" data-streaming-answer data-answer-origin="provider" style={turnCardStyle}>
      <QuestionEcho question={question}>
        <StopButton onStop={onStop} buttonRef={stopRef} />
      </QuestionEcho>
      <div style={{ fontFamily: Palette.mono, fontSize: 9, letterSpacing: '0.16em', textTransform: 'uppercase', color: Palette.gold, marginBottom: 10 }}>
        {T.t('ask.fromProvider', { name: answererName(answeredBy, T) })}
      </div>
      <ProviderNotice answeredBy={answeredBy} />
      <div data-answer-text style={{ fontSize: 15, lineHeight: 1.8, color: Palette.ink1, overflowWrap: 'anywhere' }}>
        <MarkdownText text={text} streaming />
      </div>
    </article>
  );
}
