// Putting text on the clipboard, with a second way for a web view that
// refuses the first. Ask's answers and Settings' connection report use it.

/** What the copy may use; the page's own by default, a test's stand-ins otherwise. */
export interface ClipboardPlaces {
  /** Missing outside a secure context, whatever the DOM types say. */
  clipboard: Pick<Clipboard, 'writeText'> | undefined;
  document: Document;
}

const pagePlaces = (): ClipboardPlaces => ({ clipboard: navigator.clipboard, document });

/**
 * The most a hidden textarea is given. A web view lays out a textarea's whole
 * value even when nobody sees it, which for a megabyte of text holds the page
 * for seconds (Chromium: about 5 s a megabyte).
 */
export const SelectionCopyChars = 20_000;

/**
 * Selects the text in a textarea nobody sees and has the page copy it. The
 * focus and any selection the user had are put back afterwards.
 *
 * A longer text goes to the copy event instead: the textarea holds only its
 * start (the copy command wants something selected), and the event hands the
 * whole text to the clipboard. If the event never gets to do so, the start
 * alone went, and that counts as no copy.
 */
function copyBySelection(text: string, page: Document): boolean {
  const whole = text.length <= SelectionCopyChars;
  let handedOver = false;
  const onCopy = (event: Event) => {
    const data = (event as ClipboardEvent).clipboardData;
    if (!data) return;
    data.setData('text/plain', text);
    event.preventDefault();
    handedOver = true;
  };
  if (!whole) page.addEventListener('copy', onCopy, true);
  const area = page.createElement('textarea');
  area.value = whole ? text : text.slice(0, SelectionCopyChars);
  area.readOnly = true;
  area.tabIndex = -1;
  area.setAttribute('aria-hidden', 'true');
  Object.assign(area.style, { position: 'fixed', top: '0', left: '0', width: '1px', height: '1px', opacity: '0', pointerEvents: 'none' });
  const focused = page.activeElement instanceof HTMLElement ? page.activeElement : null;
  const selection = page.getSelection();
  const ranges = selection ? Array.from({ length: selection.rangeCount }, (_, index) => selection.getRangeAt(index).cloneRange()) : [];
  page.body.append(area);
  area.focus({ preventScroll: true });
  area.select();
  let copied: boolean;
  try {
    copied = page.execCommand('copy');
  } catch {
    copied = false;
  }
  page.removeEventListener('copy', onCopy, true);
  area.remove();
  focused?.focus({ preventScroll: true });
  if (selection) {
    selection.removeAllRanges();
    for (const range of ranges) selection.addRange(range);
  }
  return copied && (whole || handedOver);
}

/**
 * Puts `text` on the clipboard: through the clipboard API when there is one,
 * else, or when it refuses (WebKitGTK's may, on the program's own scheme),
 * through a selection. Without the API the second way runs at once, while the
 * click or key that asked still counts as the user's. Resolves with whether
 * the text got there.
 */
export async function copyText(text: string, places: ClipboardPlaces = pagePlaces()): Promise<boolean> {
  if (typeof places.clipboard?.writeText === 'function') {
    try {
      await places.clipboard.writeText(text);
      return true;
    } catch {
      // Refused: the second way below.
    }
  }
  return copyBySelection(text, places.document);
}
