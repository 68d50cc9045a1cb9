import { Palette } from '../../theme/palette';
import { withoutDirectionControls } from '../../widgets/serviceText';
import { QuestionEcho, turnCardStyle } from './QuestionEcho';

/** A kept question with no answer kept for it (the questions kept before the history). */
export function UnansweredTurn({ question, turnKey, onAsk }: { question: string; turnKey: string; onAsk: (question: string) => void }) {
  return (
    <article aria-label="Question" data-turn-key={turnKey} data-unanswered tabIndex={-1} style={{ ...turnCardStyle, padding: '18px 24px' }}>
      <QuestionEcho question={question} />
      <div style={{ display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: 10, fontSize: 12.5, color: Palette.ink2 }}>
        <span>No answer was kept for this question.</span>
        <button
          type="button"
          onClick={() => onAsk(withoutDirectionControls(question))}
          style={{ fontFamily: Palette.mono, fontSize: 10.5, color: Palette.jade, border: `1px solid ${Palette.jadeBd}`, borderRadius: 6, padding: '3px 10px' }}
        >
          Ask again
        </button>
      </div>
    </article>
  );
}
