// Injected by the host into the top frame before any page script runs.
// Reports presses on a drag region (an element carrying the marker
// attribute) so the host can move or maximise the frameless window. The move
// itself must start from the real press event (its button, position and
// time), which Wayland needs to grant it, so the host keeps that event.
(() => {
  const marker = '@DRAG_REGION_ATTRIBUTE@';
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    const target = event.target;
    // The element's own surface only: its texts and pills are child elements.
    if (!(target instanceof Element) || !target.hasAttribute(marker)) return;
    window.webkit.messageHandlers.quorixWindow.postMessage(event.detail === 2 ? 'toggle-maximize' : 'drag');
  }, true);
})();
