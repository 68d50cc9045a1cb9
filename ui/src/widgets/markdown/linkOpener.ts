import { createContext } from 'preact';

/**
 * How a rendered answer opens a web page: the view that shows it passes the
 * host's opener down. Without one, links show as words and address only, so
 * a page that forgot it can never fall back to moving the window.
 */
export const LinkOpener = createContext<((address: string) => void) | null>(null);
