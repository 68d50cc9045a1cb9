// The Sources view's two facilities over the fake host: what the host answers
// becomes a value the view can show, the host's reason included.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeOutcome } from '../../../tests/fakeHost.mjs';
import { chooseFolders, openSignInPage, type FolderChoice } from './facilities';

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

describe('openSignInPage', () => {
  const NotAWebPage = { ok: false, error: 'the sign-in address is not a web page (only http and https open)' };
  // Who is asked to open the address: the host, the document, or nobody.
  it.each<[string, string, FakeOutcome | null, unknown, 'host' | 'document' | 'nobody']>([
    ['the host opens it', 'https://example.com/auth', { value: null }, { ok: true, value: null }, 'host'],
    ['the host cannot, and says why; nothing else opens it', 'https://example.com/auth', { error: 'no default handler for https' }, { ok: false, error: 'no default handler for https' }, 'host'],
    ['no host: the document opens it, nothing to report', 'http://127.0.0.1:8000/auth', null, { ok: true, value: null }, 'document'],
    ['a mail address, refused before the host', 'mailto:it@example.com', { value: null }, NotAWebPage, 'nobody'],
    ['a mail address, without a host too', 'mailto:it@example.com', null, NotAWebPage, 'nobody'],
    ['a file', 'file:///home/me/.ssh/id_rsa', { value: null }, NotAWebPage, 'nobody'],
    ['not an address', 'accounts.example/o', { value: null }, NotAWebPage, 'nobody'],
  ])('%s', async (_, address, outcome, result, opener) => {
    const windowOpen = vi.spyOn(window, 'open').mockReturnValue(null);
    const host = outcome ? installFakeHost({ answers: { open_oauth: outcome } }) : null;
    await expect(openSignInPage(address)).resolves.toEqual(result);
    expect(windowOpen.mock.calls).toEqual(opener === 'document' ? [[address, '_blank', 'noopener,noreferrer']] : []);
    expect(host?.callsOf('open_oauth') ?? []).toEqual(opener === 'host' ? [{ url: address }] : []);
  });
});
