import { useEffect, useRef, useState } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { ServiceText } from '../../widgets/ServiceText';
import { answerParts } from './answerParts';

/**
 * The answer's words: all of them when short, else the first part with
 * "Show more", which adds one part at a time and moves the focus to it.
 * "Copy" still copies the whole answer.
 */
export function AnswerText({ text }: { text: string }) {
  const [kept, setKept] = useState({ of: text, count: 1 });
  const count = kept.of === text ? kept.count : 1;
  const { parts, hiddenChars } = answerParts(text, count);
  const paragraphRef = useRef<HTMLParagraphElement>(null);
  const focusNewRef = useRef(false);

  useEffect(() => {
    if (!focusNewRef.current) return;
    focusNewRef.current = false;
    const added = paragraphRef.current?.lastElementChild;
    if (added instanceof HTMLElement) {
      added.setAttribute('tabindex', '-1');
      added.focus();
    }
  }, [count]);

  return (
    <>
      <p ref={paragraphRef} data-answer-text style={{ fontSize: 15, lineHeight: 1.8, color: Palette.ink1, whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}>
        {parts.length === 1 ? (
          <ServiceText text={parts[0]} />
        ) : (
          parts.map((part, index) => (
            <span key={index} data-answer-part style={{ display: 'block' }}>
              <ServiceText text={part} />
            </span>
          ))
        )}
      </p>
      {hiddenChars > 0 && (
        <div data-more-line style={{ display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: 10, marginTop: 10, fontSize: 12, color: Palette.ink2 }}>
          <span>{`The answer goes on for ${hiddenChars.toLocaleString()} more characters.`}</span>
          <button
            type="button"
            onClick={() => {
              focusNewRef.current = true;
              setKept({ of: text, count: count + 1 });
            }}
            style={{ fontFamily: Palette.mono, fontSize: 10.5, letterSpacing: '0.06em', color: Palette.ink1, border: `1px solid ${Palette.line}`, borderRadius: 6, padding: '3px 10px' }}
          >
            Show more of the answer
          </button>
        </div>
      )}
    </>
  );
}
