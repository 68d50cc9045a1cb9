import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { holdStill } from '../../tests/holdStill';
import type { WindowFrame } from '../host/door';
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

const bar = (health: HealthState, appVersion = '1.4.2') => (
  <Titlebar workspaceName="Acme" health={health} appVersion={appVersion} frame={null} onWindowAction={() => {}} />
);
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

  it.each([
    ['certificate not trusted', 'certificate not trusted'],
    ['no answer within 5 s', 'no answer within 5 s'],
    ['the proxy refused the connection', 'the proxy refused the connection'],
    ['the service answered 503', 'the service answered 503'],
    ['\u202Eevil', 'evil'],
  ])('offline because "%s": the pill stays "Offline"; its name and tooltip say why', (reason, shown) => {
    render(bar({ status: 'offline', latency: null, reason }));
    expect(screen.getByRole('status', { name: `Memory service offline — ${shown}` })).toBe(status());
    expect(status().getAttribute('title')).toBe(`Offline — ${shown}`);
    expect(status().textContent).toBe('OfflineMemory service offline');
  });

  it('the reason is in the name, not in the announced text: a new reason alone announces nothing', () => {
    const { rerender } = render(bar({ status: 'offline', latency: null, reason: 'connection refused' }));
    const observer = new MutationObserver(() => {});
    observer.observe(status(), { subtree: true, childList: true, characterData: true });
    rerender(bar({ status: 'offline', latency: null, reason: 'certificate not trusted' }));
    expect(observer.takeRecords()).toEqual([]);
    expect(status().getAttribute('title')).toBe('Offline — certificate not trusted');
    observer.disconnect();
  });

  it.each([Online(12), Checking, Offline])('no tooltip without a reason (%o)', (health) => {
    render(bar(health));
    expect(status().hasAttribute('title')).toBe(false);
  });
});

it('the version is text a screen reader reads', () => {
  render(bar(Online(3), '2.0.1'));
  const version = screen.getByText('v2.0.1');
  expect(version.closest('[aria-hidden="true"]')).toBeNull();
  expect(spokenText(version.closest('header')!)).toContain('v2.0.1');
});

describe('the caption buttons', () => {
  const framed = (frame: WindowFrame | null, onWindowAction = vi.fn()) =>
    render(<Titlebar workspaceName="Acme" health={Online(3)} appVersion="1.4.2" frame={frame} onWindowAction={onWindowAction} />);
  /** The buttons' names before the product's name and after the version, in the order a user meets them. */
  const sides = () => {
    const product = screen.getByText('Quorix Desktop');
    const names = screen.queryAllByRole('button').map((button) => ({ name: button.getAttribute('aria-label'), before: !!(button.compareDocumentPosition(product) & Node.DOCUMENT_POSITION_FOLLOWING) }));
    return { start: names.filter((b) => b.before).map((b) => b.name), end: names.filter((b) => !b.before).map((b) => b.name) };
  };

  it.each<[string, WindowFrame, { start: string[]; end: string[] }]>([
    ['the three at the end', { maximized: false, start: [], end: ['minimize', 'maximize', 'close'] }, { start: [], end: ['Minimize', 'Maximize', 'Close'] }],
    ['close alone at the end', { maximized: false, start: [], end: ['close'] }, { start: [], end: ['Close'] }],
    ['close and minimise at the start', { maximized: false, start: ['close', 'minimize'], end: [] }, { start: ['Close', 'Minimize'], end: [] }],
    ['both sides, maximised', { maximized: true, start: ['close'], end: ['maximize', 'minimize'] }, { start: ['Close'], end: ['Restore', 'Minimize'] }],
    ['none', { maximized: false, start: [], end: [] }, { start: [], end: [] }],
  ])('%s: in the desktop\'s order and on its side', (_, frame, expected) => {
    framed(frame);
    expect(sides()).toEqual(expected);
  });

  it('draws none without a window to act on', () => {
    framed(null);
    expect(screen.queryAllByRole('button')).toEqual([]);
  });

  it('each asks the window for its own action, and maximise names what it will do', () => {
    const onWindowAction = vi.fn();
    const { rerender } = framed({ maximized: false, start: [], end: ['minimize', 'maximize', 'close'] }, onWindowAction);
    for (const name of ['Minimize', 'Maximize', 'Close']) fireEvent.click(screen.getByRole('button', { name }));
    expect(onWindowAction.mock.calls).toEqual([['minimize'], ['toggle_maximize'], ['close']]);

    rerender(<Titlebar workspaceName="Acme" health={Online(3)} appVersion="1.4.2" frame={{ maximized: true, start: [], end: ['minimize', 'maximize', 'close'] }} onWindowAction={onWindowAction} />);
    expect(screen.queryByRole('button', { name: 'Maximize' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Restore' }));
    expect(onWindowAction.mock.calls.at(-1)).toEqual(['toggle_maximize']);
  });

});
