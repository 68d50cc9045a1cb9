// Endless pulses and spinners cost a repaint on every frame; while the window
// is hidden or minimised nobody sees them, so they wait (GlobalStyle pauses
// every animation under the attribute set here).
export const hiddenAttribute = 'data-hidden';

export function pauseAnimationsWhileHidden(doc: Document = document): () => void {
  const update = () => doc.documentElement.toggleAttribute(hiddenAttribute, doc.hidden);
  update();
  doc.addEventListener('visibilitychange', update);
  return () => doc.removeEventListener('visibilitychange', update);
}
