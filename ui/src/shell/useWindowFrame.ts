import { useEffect, useState } from 'preact/hooks';
import { readWindowFrame, windowFrame, WindowFrameEvent, type WindowFrame } from '../host/door';
import { useHostEvent } from '../host/useHostEvent';

/**
 * The window's frame as the host reports it: asked once, then kept by its
 * events, so the maximise button shows the window's real state whoever
 * changed it. Null while unknown, and without a host: the title bar then
 * draws no caption buttons, as there is no window for them to act on.
 */
export function useWindowFrame(): WindowFrame | null {
  const [frame, setFrame] = useState<WindowFrame | null>(null);
  useHostEvent(WindowFrameEvent, (payload) => {
    const next = readWindowFrame(payload);
    if (next) setFrame(next);
  });
  // Asked after the listener's registration has gone out (effects run in
  // order, and the host takes its calls in order), so no change falls
  // between the two; an event heard first is the newer word.
  useEffect(() => {
    let left = false;
    void windowFrame().then((now) => {
      if (now.ok && !left) setFrame((known) => known ?? now.value);
    });
    return () => {
      left = true;
    };
  }, []);
  return frame;
}
