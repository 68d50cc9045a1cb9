import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { SidebarItems } from './Sidebar';

export interface ShellKeyActions {
  /** Ctrl+K, or "/" outside a text field: Ask with the focus in its input. */
  openAsk: () => void;
  /** Ctrl+1…5: the sidebar's views, in its order; only while the sidebar is shown. */
  openSidebarItem: (index: number) => boolean;
}

/** Whether the focus is in something that takes text, where "/" is a character. */
export function takesText(element: Element | null): boolean {
  if (!(element instanceof HTMLElement)) return false;
  if (element.isContentEditable) return true;
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  if (!(element instanceof HTMLInputElement)) return false;
  return !['button', 'checkbox', 'radio', 'submit', 'reset', 'range', 'color', 'file', 'image'].includes(element.type);
}

const onlyCtrl = (event: KeyboardEvent) => event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
const noModifier = (event: KeyboardEvent) => !event.ctrlKey && !event.altKey && !event.metaKey;

/**
 * The window's own keys. A modal dialog keeps the keys to itself (its Escape
 * closes it); a key the page does not use goes on as it came.
 */
export function useShellKeys(actions: ShellKeyActions) {
  const latestRef = useRef(actions);
  useLayoutEffect(() => {
    latestRef.current = actions;
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.isComposing) return;
      if (document.querySelector('[aria-modal="true"]')) return;
      if (onlyCtrl(event) && event.key.toLowerCase() === 'k') {
        event.preventDefault();
        latestRef.current.openAsk();
      } else if (event.key === '/' && noModifier(event) && !takesText(document.activeElement)) {
        event.preventDefault();
        latestRef.current.openAsk();
      } else if (onlyCtrl(event) && /^Digit[1-9]$/.test(event.code) && Number(event.code.slice(5)) <= SidebarItems.length) {
        if (latestRef.current.openSidebarItem(Number(event.code.slice(5)) - 1)) event.preventDefault();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
