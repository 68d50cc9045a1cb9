// The small interactive pieces of a rendered answer: links that leave through
// the host, and boxes that scroll sideways and take the keyboard's focus.
import type { ComponentChildren, JSX } from 'preact';
import { useContext, useState } from 'preact/hooks';
import { LinkOpener } from './linkOpener';
import { MarkdownStyles } from './markdownStyles';
import { useTexts, type Texts } from '../../texts/texts';

/** Shows the focus ring only when the focus came from the keyboard, like the buttons'. */
function useKeyboardRing() {
  const [ring, setRing] = useState(false);
  return {
    ring,
    onFocus: (event: JSX.TargetedFocusEvent<HTMLElement>) => setRing(event.currentTarget.matches(':focus-visible')),
    onBlur: () => setRing(false),
  };
}

/**
 * A link to a web page. A click asks the host to open it in the browser and
 * never moves this window; the page's address shows after the words when
 * they are not that address.
 */
export function WebLink({ address, shownAddress, children }: { address: string; shownAddress: boolean; children: ComponentChildren }) {
  const opener = useContext(LinkOpener);
  const { ring, onFocus, onBlur } = useKeyboardRing();
  if (opener === null) {
    return (
      <span data-plain-link>
        {children}
        {shownAddress && <Address address={address} />}
      </span>
    );
  }
  const open = (event: MouseEvent) => {
    event.preventDefault();
    opener(address);
  };
  return (
    <a href={address} rel="noreferrer" data-web-link onClick={open} onFocus={onFocus} onBlur={onBlur} style={{ ...MarkdownStyles.link, ...MarkdownStyles.focusRing(ring) }}>
      {children}
      {shownAddress && <Address address={address} />}
    </a>
  );
}

/** An address shown beside words, left to right and set apart from them. */
export function Address({ address }: { address: string }) {
  return (
    <>
      {' '}
      <bdi dir="ltr" data-link-address style={MarkdownStyles.address}>
        {address}
      </bdi>
    </>
  );
}

/** A box that scrolls sideways inside the card; Tab reaches it, so the arrow keys can scroll it. */
export function SidewaysScroll({ name, style, children, as = 'div' }: { name: (T: Texts) => string; style: JSX.CSSProperties; children: ComponentChildren; as?: 'div' | 'pre' }) {
  const T = useTexts();
  const { ring, onFocus, onBlur } = useKeyboardRing();
  const Box = as;
  return (
    <Box role="group" aria-label={name(T)} tabIndex={0} onFocus={onFocus} onBlur={onBlur} style={{ ...style, ...MarkdownStyles.focusRing(ring) }}>
      {children}
    </Box>
  );
}

/** What stands in for an image: the word and its description. */
export function ImageWords({ description }: { description: string }) {
  const T = useTexts();
  return <>{description === '' ? T.t('markdown.image') : T.t('markdown.imageOf', { description })}</>;
}
