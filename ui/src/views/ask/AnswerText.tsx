import { useEffect, useRef, useState } from 'preact/hooks';
import { openWebAddress } from '../../host/webAddress';
import { Palette } from '../../theme/palette';
import { LinkOpener, MarkdownText } from '../../widgets/markdown';
import { answerParts } from './answerParts';
import { useTexts } from '../../texts/texts';

// A link in an answer opens in the system's browser; a refusal or failure
// leaves the card as it is, since nothing on it depends on the page opening.
const openInBrowser = (address: string) => void openWebAddress(address);

/**
 * The answer's words, read as Markdown: all of them when short, else the
 * first part with "Show more", which adds one part at a time and moves the
 * focus to it. "Copy" still copies the whole answer.
 */
export function AnswerText({ text, streaming = false }: { text: string; streaming?: boolean }) {
  const T = useTexts();
  const [kept, setKept] = useState({ of: text, count: 1 });
  // A streamed answer only grows, so the parts shown stay shown as it does.
  const count = kept.of === text || (streaming && text.startsWith(kept.of)) ? kept.count : 1;
  const { shown, hiddenChars } = answerParts(text, count);
  const wordsRef = useRef<HTMLDivElement>(null);
  const focusNewRef = useRef(false);

  useEffect(() => {
    if (!focusNewRef.current) return;
    focusNewRef.current = false;
    const added = wordsRef.current?.lastElementChild;
    if (added instanceof HTMLElement) {
      added.setAttribute('tabindex', '-1');
      added.focus();
    }
  }, [count]);

  return (
    <LinkOpener.Provider value={openInBrowser}>
      <div ref={wordsRef} data-answer-text style={{ fontSize: 15, lineHeight: 1.8, color: Palette.ink1 }}>
        {shown.length === 1 ? (
          <MarkdownText text={shown[0]} streaming={streaming} />
        ) : (
          shown.map((part, index) => (
            <div key={index} data-answer-part style={{ marginTop: index === 0 ? 0 : '1.8em' }}>
              <MarkdownText text={part} streaming={streaming && index === shown.length - 1} />
            </div>
          ))
        )}
      </div>
      {hiddenChars > 0 && (
        <div data-more-line style={{ display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: 10, marginTop: 10, fontSize: 12, color: Palette.ink2 }}>
          <span>{T.plural('ask.moreCharacters', hiddenChars)}</span>
          <button
            type="button"
            onClick={() => {
              focusNewRef.current = true;
              setKept({ of: text, count: count + 1 });
            }}
            style={{ fontFamily: Palette.mono, fontSize: 10.5, letterSpacing: '0.06em', color: Palette.ink1, border: `1px solid ${Palette.line}`, borderRadius: 6, padding: '3px 10px' }}
          >
            {T.t('ask.showMore')}
          </button>
        </div>
      )}
    </LinkOpener.Provider>
  );
}
