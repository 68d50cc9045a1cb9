import { useEffect, useRef } from 'preact/hooks';
import { endStartPicture, keepStartPicture } from '../host/door';
import type { IngestStatus } from '../services/readers';
import type { HealthState, ViewId } from '../model';

// Home, online with its figures, after its entrance has played out.
const SettledMs = 1500;

// After the frame being drawn now has reached the screen.
function afterNextPaint(then: () => void): () => void {
  let second = 0;
  const first = requestAnimationFrame(() => {
    second = requestAnimationFrame(then);
  });
  return () => {
    cancelAnimationFrame(first);
    cancelAnimationFrame(second);
  };
}

/**
 * The host may show a picture of the last settled Home in the first frames
 * of a start, labelled with its time. It goes once this page's own first
 * view is up: Home once its figures or its offline state are known, any
 * other view at once. A Home that settles online becomes the next picture.
 */
export function useStartPicture(view: ViewId, health: HealthState, ingest: IngestStatus | null): void {
  const ended = useRef(false);
  const homeKnown = ingest !== null || health.status === 'offline';
  const ready = view !== 'loading' && (view !== 'home' || homeKnown);
  useEffect(() => {
    if (!ready || ended.current) return;
    return afterNextPaint(() => {
      ended.current = true;
      void endStartPicture();
    });
  }, [ready]);

  const settled = view === 'home' && health.status === 'ok' && ingest !== null;
  useEffect(() => {
    if (!settled) return;
    const timer = setTimeout(() => void keepStartPicture(), SettledMs);
    return () => clearTimeout(timer);
  }, [settled]);
}
