// The caption buttons as the page's title bar shows them, read through a
// WebDriver session (anything with execute()).
import { waitFor } from './harness.mjs';

/** Each button: its name and box, and on which side of the product's name it is. */
export const captionButtons = (page) =>
  page.execute(`
    const product = [...document.querySelectorAll('header span')].find((span) => span.textContent === 'Quorix Desktop').getBoundingClientRect();
    return [...document.querySelectorAll('[data-caption-button]')].map((button) => {
      const box = button.getBoundingClientRect();
      return { name: button.getAttribute('aria-label'), side: box.right <= product.left ? 'start' : 'end', x: box.x, y: box.y, width: box.width, height: box.height };
    });`);

/** The buttons' names on each side, in order: { start, end }. */
export async function captionSides(page) {
  const shown = await captionButtons(page);
  return { start: shown.filter((b) => b.side === 'start').map((b) => b.name), end: shown.filter((b) => b.side === 'end').map((b) => b.name) };
}

/** Waits until the sides are `expected`; a failure says what the page showed last. */
export async function waitForCaptionSides(page, expected, what) {
  let last;
  await waitFor(
    async () => {
      last = await captionSides(page);
      return JSON.stringify(last) === JSON.stringify(expected);
    },
    { what, timeout: 10000 },
  ).catch((error) => {
    error.message += `; the page showed ${JSON.stringify(last)}`;
    throw error;
  });
}

/** Whether the page shows a caption button named `name` (Maximize turns into Restore). */
export const hasCaptionButton = (page, name) =>
  page.execute('return !!document.querySelector(`[data-caption-button][aria-label="${arguments[0]}"]`)', name);
