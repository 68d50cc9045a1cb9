import { cleanup, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { holdStill } from '../../tests/holdStill';
import type { HealthState } from '../model';
import { Titlebar } from './Titlebar';

const Checking: HealthState = { status: 'checking', latency: null };
const Online = (latency: number): HealthState => ({ status: 'ok', latency });
const Offline: HealthState = { status: 'offline', latency: null };

/** The text a screen reader finds in an element: its text without what is hidden from it. */
function spokenText(element: Element): string {
  if (element.getAttribute('aria-hidden') === 'true') return '';
  return [...element.childNodes].map((node) => (node instanceof Element ? spokenText(node) : (node.textContent ?? ''))).join('');
}

const bar = (health: HealthState, appVersion = '1.4.2') => <Titlebar workspaceName="Acme" health={health} appVersion={appVersion} />;
const status = () => screen.getByRole('status');

beforeEach(holdStill);
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('the service status', () => {
  it.each([
    ['connecting', Checking, 'Memory service connecting', 'Memory service connecting'],
    ['online', Online(12), 'Memory service online, 12 ms', 'Memory service online'],
    ['online at once', Online(0), 'Memory service online, 0 ms', 'Memory service online'],
    ['offline', Offline, 'Memory service offline', 'Memory service offline'],
  ])('%s: a polite status named with the measured latency, whose text is the state', (_, health, name, text) => {
    render(bar(health));
    expect(screen.getByRole('status', { name })).toBe(status());
    expect(status().getAttribute('aria-live')).toBe('polite');
    expect(spokenText(status())).toBe(text);
  });

  it('changes what a screen reader would announce only when the state changes, not with each probe', () => {
    const { rerender } = render(bar(Online(12)));
    const observer = new MutationObserver(() => {});
    observer.observe(status(), { subtree: true, childList: true, characterData: true });
    // Nodes under aria-hidden are not in the accessibility tree: their changes are never announced.
    const announced = () =>
      observer.takeRecords().filter((change) => !(change.target instanceof Element ? change.target : change.target.parentElement)?.closest('[aria-hidden="true"]'));

    for (const latency of [12, 14, 9]) rerender(bar(Online(latency)));
    expect(announced()).toEqual([]);
    expect(screen.getByRole('status', { name: 'Memory service online, 9 ms' })).toBeTruthy();

    rerender(bar(Offline));
    expect(announced()).not.toEqual([]);
    expect(spokenText(status())).toBe('Memory service offline');
    observer.disconnect();
  });
});

it('the version is text a screen reader reads', () => {
  render(bar(Online(3), '2.0.1'));
  const version = screen.getByText('v2.0.1');
  expect(version.closest('[aria-hidden="true"]')).toBeNull();
  expect(spokenText(version.closest('header')!)).toContain('v2.0.1');
});
