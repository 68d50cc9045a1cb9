// The status dots' pulse, stepped by one shared timer instead of a CSS
// animation. WebKit resolves a running CSS animation on every display frame,
// even between the steps of a `steps()` easing, so an endless pulse kept the
// page ticking sixty times a second; a timer wakes the page only when a step
// is due, and all dots change in the same frame (one repaint for the window).
// The timer runs only while a dot pulses, the page is watched (see
// stillness) and the user has not asked for reduced motion.

import { pageStillness } from '../theme/stillness';

export const BeatMs = 2400;
// Out to the peak in three steps and back in three, a third of a second
// each way, then at rest until the next beat: on a 7-pixel dot a quick
// beat reads as alive, and each step costs a frame of the window (about
// 2 ms of CPU between the page and the window), so six frames a beat keep
// an idle window near silent where sixteen a beat cost 0.25 s per 10 s.
export const StepsPerBeat = 6;
export const StepMs = 110;
// From the step back at rest to the first step of the next beat.
const RestMs = BeatMs - (StepsPerBeat - 1) * StepMs;
const Peak = { scale: 1.55, opacity: 0.35 };

// Where a dot is at a step: from rest out to the peak and back.
export function pulseLook(step: number): { transform: string; opacity: string } {
  const within = ((step % StepsPerBeat) + StepsPerBeat) % StepsPerBeat;
  const half = StepsPerBeat / 2;
  const reach = (within <= half ? within : StepsPerBeat - within) / half;
  return {
    transform: `scale(${+(1 + (Peak.scale - 1) * reach).toFixed(4)})`,
    opacity: `${+(1 - (1 - Peak.opacity) * reach).toFixed(4)}`,
  };
}

// Worked out once: the timer runs for hours and need not make garbage.
const looks = Array.from({ length: StepsPerBeat }, (_, at) => pulseLook(at));
const dots = new Set<HTMLElement>();
let step = 0;
let timer: ReturnType<typeof setTimeout> | undefined;
let watching = false;

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

function show(dot: HTMLElement, look: { transform: string; opacity: string }) {
  dot.style.transform = look.transform;
  dot.style.opacity = look.opacity;
}

// The timer wakes the page only when a dot changes: each step of the beat,
// then once at the end of the rest.
function tick() {
  step = (step + 1) % StepsPerBeat;
  for (const dot of dots) show(dot, looks[step]);
  timer = setTimeout(tick, step === 0 ? RestMs : StepMs);
}

function update() {
  const run = dots.size > 0 && !pageStillness().isStill() && !reducedMotion();
  if (run && timer === undefined) {
    timer = setTimeout(tick, StepMs);
  } else if (!run && timer !== undefined) {
    clearTimeout(timer);
    timer = undefined;
    step = 0;
    for (const dot of dots) show(dot, looks[0]);
  }
}

// Starts `dot` pulsing in step with the others; the returned function stops
// it and leaves it at rest.
export function joinPulse(dot: HTMLElement): () => void {
  if (!watching) {
    watching = true;
    pageStillness().onChange(update);
    if (typeof matchMedia === 'function') matchMedia('(prefers-reduced-motion: reduce)').addEventListener?.('change', update);
  }
  dots.add(dot);
  show(dot, looks[timer === undefined ? 0 : step]);
  update();
  return () => {
    dots.delete(dot);
    show(dot, looks[0]);
    update();
  };
}
