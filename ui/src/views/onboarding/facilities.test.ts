// The Sources view's two facilities over the fake host: what the host answers
// becomes a value the view can show, the host's reason included.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeOutcome } from '../../../tests/fakeHost.mjs';
import { chooseFolders, openInBrowser, type FolderChoice } from './facilities';

afterEach(() => {
  window.__fakeHost?.uninstall();
  vi.restoreAllMocks();
});

describe('chooseFolders', () => {
  it.each<[string, FakeOutcome | null, FolderChoice]>([
    ['the host refusing, in its words', { error: 'no folder picker on this desktop' }, { kind: 'failed', reason: 'no folder picker on this desktop' }],
    ['an answer that is not paths', { value: 42 }, { kind: 'failed', reason: 'plugin:dialog|open answered with a number, not paths' }],
    ['a list with something else in it', { value: ['/a', 7] }, { kind: 'failed', reason: 'plugin:dialog|open answered with a list, not paths' }],
    ['no host at all', null, { kind: 'unavailable' }],
    ['a cancel', { value: null }, { kind: 'cancelled' }],
    ['an empty list', { value: [] }, { kind: 'cancelled' }],
    ['one path', { value: '/home/me/Docs' }, { kind: 'chosen', paths: ['/home/me/Docs'] }],
    ['several paths', { value: ['/a', '/b'] }, { kind: 'chosen', paths: ['/a', '/b'] }],
  ])('%s', async (_, outcome, choice) => {
    const host = outcome ? installFakeHost({ answers: { 'plugin:dialog|open': outcome } }) : null;
    await expect(chooseFolders()).resolves.toEqual(choice);
    expect(host?.callsOf('plugin:dialog|open') ?? []).toEqual(host ? [{ options: { directory: true, multiple: true, title: 'Choose folders for Local Folders' } }] : []);
  });
});

describe('openInBrowser', () => {
  it.each<[string, FakeOutcome | null, unknown, boolean]>([
    ['the host opens it', { value: null }, { ok: true, value: null }, false],
    ['the host refuses: the document opens it and the reason comes back', { error: 'only http, https, mailto and tel addresses can be opened' }, { ok: false, error: 'only http, https, mailto and tel addresses can be opened' }, true],
    ['no host: the document opens it, nothing to report', null, { ok: true, value: null }, true],
  ])('%s', async (_, outcome, result, openedByDocument) => {
    const windowOpen = vi.spyOn(window, 'open').mockReturnValue(null);
    if (outcome) installFakeHost({ answers: { 'plugin:shell|open': outcome } });
    await expect(openInBrowser('https://example.com/auth')).resolves.toEqual(result);
    expect(windowOpen.mock.calls).toEqual(openedByDocument ? [['https://example.com/auth', '_blank', 'noopener,noreferrer']] : []);
  });
});
