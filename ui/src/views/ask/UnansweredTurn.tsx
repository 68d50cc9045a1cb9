import { Palette } from '../../theme/palette';
import { withoutDirectionControls } from '../../widgets/serviceText';
import { QuestionEcho, turnCardStyle } from './QuestionEcho';
import { useTexts } from '../../texts/texts';

/** A kept question with no answer kept for it (the questions kept before the history). */
export function UnansweredTurn({ question, turnKey, onAsk }: { question: string; turnKey: string; onAsk: (question: string) => void }) {
  const T = useTexts();
  return (
    <article aria-label={T.t('ask.question')} data-turn-key={turnKey} data-unanswered tabIndex={-1} style={{ ...turnCardStyle, padding: '18px 24px' }}>
      <QuestionEcho question={question} />
      <div style={{ display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: 10, fontSize: 12.5, color: Palette.ink2 }}>
        <span>{T.t('ask.noAnswerKept')}</span>
        <button
          type="button"
          onClick={() => onAsk(withoutDirectionControls(question))}
          style={{ fontFamily: Palette.mono, fontSize: 10.5, color: Palette.jade, border: `1px solid ${Palette.jadeBd}`, borderRadius: 6, padding: '3px 10px' }}
        >
          {T.t('ask.askAgain')}
        </button>
      </div>
    </article>
  );
}
