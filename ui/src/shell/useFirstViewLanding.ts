import { useEffect, useRef } from 'preact/hooks';
import type { ViewId } from '../model';
import { endFirstView } from '../theme/firstView';

/** Views come in with their entrance from the first move away from the view the program opened on. */
export function useFirstViewLanding(view: ViewId): void {
  const firstRef = useRef<ViewId | null>(null);
  useEffect(() => {
    if (view === 'loading') return;
    if (firstRef.current === null) firstRef.current = view;
    else if (firstRef.current !== view) endFirstView();
  }, [view]);
}
