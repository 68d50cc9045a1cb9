import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { holdStill } from '../../tests/holdStill';
import { pageStillness } from '../theme/stillness';
import { BeatMs, joinPulse, pulseLook, StepMs, StepsPerBeat } from './pulseBeat';

function setHidden(hidden: boolean) {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  document.dispatchEvent(new Event('visibilitychange'));
}

function setFocused(focused: boolean) {
  pageStillness();
  window.dispatchEvent(new Event(focused ? 'focus' : 'blur'));
}

// Ways the window stops being watched, each with its way back.
const Away = [
  { name: 'hidden', leave: () => setHidden(true), back: () => setHidden(false) },
  { name: 'behind another window', leave: () => setFocused(false), back: () => setFocused(true) },
];

describe('the status dots’ pulse', () => {
  const leaves: (() => void)[] = [];
  beforeEach(() => {
    vi.useFakeTimers();
    setHidden(false);
    setFocused(true);
  });
  afterEach(() => {
    leaves.splice(0).forEach((leave) => leave());
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  function dot(): HTMLElement {
    const element = document.createElement('span');
    leaves.push(joinPulse(element));
    return element;
  }

  it('goes from rest out to the peak in half a beat and back in the other half', () => {
    expect(pulseLook(0)).toEqual({ transform: 'scale(1)', opacity: '1' });
    expect(pulseLook(StepsPerBeat / 2)).toEqual({ transform: 'scale(1.55)', opacity: '0.35' });
    expect(pulseLook(StepsPerBeat / 4)).toEqual(pulseLook((3 * StepsPerBeat) / 4));
    expect(pulseLook(StepsPerBeat)).toEqual(pulseLook(0));
  });

  it('wakes only for the steps of a beat, then rests until the next', () => {
    const element = dot();
    const seen = [element.style.transform];
    for (let at = 0; at < 2 * BeatMs; at += 10) {
      vi.advanceTimersByTime(10);
      if (seen.at(-1) !== element.style.transform) seen.push(element.style.transform);
    }
    // Two beats: out and back in six steps each, at rest in between.
    expect(seen).toHaveLength(1 + 2 * StepsPerBeat);
    expect(seen.filter((look) => look === pulseLook(StepsPerBeat / 2).transform)).toHaveLength(2);
  });

  it('steps every dot in the same tick, a late one joining at the current step', () => {
    const first = dot();
    vi.advanceTimersByTime(3 * StepMs);
    const second = dot();
    expect(second.style.transform).toBe(first.style.transform);
    vi.advanceTimersByTime(2 * StepMs);
    expect(first.style.transform).toBe(pulseLook(5).transform);
    expect(second.style.cssText).toBe(first.style.cssText);
  });

  it('runs no timer once the last dot leaves, and leaves it at rest', () => {
    const element = dot();
    vi.advanceTimersByTime(2 * StepMs);
    leaves.pop()!();
    expect(vi.getTimerCount()).toBe(0);
    expect(element.style.transform).toBe('scale(1)');
  });

  it.each(Away)('waits at rest while the window is $name and picks up when back', ({ leave, back }) => {
    const element = dot();
    vi.advanceTimersByTime(2 * StepMs);
    leave();
    expect(vi.getTimerCount()).toBe(0);
    expect(element.style.transform).toBe('scale(1)');
    back();
    vi.advanceTimersByTime(StepMs);
    expect(element.style.transform).toBe(pulseLook(1).transform);
  });

  it('stays at rest when the user asks for reduced motion', () => {
    holdStill();
    const element = dot();
    vi.advanceTimersByTime(BeatMs);
    expect(vi.getTimerCount()).toBe(0);
    expect(element.style.transform).toBe('scale(1)');
  });
});
