// The first view after the program starts lands at once: the window coming
// up is its entrance, and a view that fades and slides in for half a second
// keeps its text from being read for that long. The document starts with
// the attribute (index.html); the shell takes it away when the user moves
// to another view, which then comes in as every view does. What shows work
// under way (a spinner) keeps moving.

export const firstViewAttribute = 'data-first-view';

export const firstViewSelector = `html[${firstViewAttribute}] :not([data-motion=work])`;

/** From now on views come in with their entrance. */
export function endFirstView(doc: Document = document): void {
  doc.documentElement.removeAttribute(firstViewAttribute);
}
