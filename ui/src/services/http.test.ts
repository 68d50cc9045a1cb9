// The page's side of http_exchange: what the host is asked, and how its
// answer, a failed call or no host at all becomes the caller's value.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeOutcome } from '../../tests/fakeHost.mjs';
import { NO_HOST_ERROR } from '../bridge';
import { exchange, HostBackstopMs, type ExchangeRequest, type RequestOptions } from './http';
import { getConnectorStatus, getServiceVersion, removeConnector, syncConnector } from './memoryService';
import { askProvider, providerSystemPrompt } from './provider';

afterEach(() => {
  window.__fakeHost?.uninstall();
  vi.useRealTimers();
});

const Unreachable: FakeOutcome = { value: { kind: 'failure', reason: 'unreachable', message: 'no route to host' } };

describe('what the host is asked', () => {
  const target = { apiBase: 'http://127.0.0.1:8000', tenantId: 'acme eu' };
  const providerInput = { question: 'Why?', setup: { provider: 'anthropic' as const, key: 'sk-ant-k' }, workspaceName: 'Acme', docCount: 3, connectedSourceIds: [] };

  it.each<[string, () => Promise<unknown>, Record<string, unknown>]>([
    [
      'a GET with a query, the address as a browser would send it (the space encoded)',
      () => getConnectorStatus(target, 'gmail', { timeoutMs: 5000 }),
      { url: 'http://127.0.0.1:8000/connectors/gmail/status?tenant_id=acme%20eu', method: 'GET', headers: [], body: null, timeout_ms: 5000, read: 'on-success' },
    ],
    [
      "the address as the host read it, not read again as a browser would (which writes [::ffff:7f00:1])",
      () => exchange('http://[::ffff:127.0.0.1]:8000/health', { method: 'GET', read: 'never' }),
      { url: 'http://[::ffff:127.0.0.1]:8000/health', method: 'GET', headers: [], body: null, timeout_ms: null, read: 'never' },
    ],
    [
      'a POST with JSON: the Content-Type only with it, and no time-out',
      () => syncConnector(target, 'google-drive'),
      {
        url: 'http://127.0.0.1:8000/connectors/google-drive/sync',
        method: 'POST',
        headers: [['Content-Type', 'application/json']],
        body: '{"tenant_id":"acme eu"}',
        timeout_ms: null,
        read: 'always',
      },
    ],
    [
      'a DELETE',
      () => removeConnector({ ...target, tenantId: 't' }, 'gmail'),
      { url: 'http://127.0.0.1:8000/connectors/gmail?tenant_id=t', method: 'DELETE', headers: [], body: null, timeout_ms: null, read: 'never' },
    ],
    [
      "Settings' test of a typed address",
      () => getServiceVersion('https://memory.example.com/api', { timeoutMs: 6000 }),
      { url: 'https://memory.example.com/api/health', method: 'GET', headers: [], body: null, timeout_ms: 6000, read: 'on-success', typed_address: true },
    ],
    [
      "the provider's three headers, in their order",
      () => askProvider(providerInput),
      {
        url: 'https://api.anthropic.com/v1/messages',
        method: 'POST',
        headers: [
          ['Content-Type', 'application/json'],
          ['x-api-key', 'sk-ant-k'],
          ['anthropic-version', '2023-06-01'],
        ],
        body: JSON.stringify({ model: 'claude-sonnet-4-6', max_tokens: 1000, system: providerSystemPrompt(providerInput), messages: [{ role: 'user', content: 'Why?' }] }),
        timeout_ms: 25_000,
        read: 'on-success',
      },
    ],
    [
      'a fractional time-out in whole milliseconds',
      () => exchange('http://127.0.0.1:8000/health', { method: 'GET', read: 'never' }, { timeoutMs: 99.2 }),
      { url: 'http://127.0.0.1:8000/health', method: 'GET', headers: [], body: null, timeout_ms: 100, read: 'never' },
    ],
  ])('%s', async (_, send, args) => {
    const host = installFakeHost({ answers: { http_exchange: Unreachable } });
    await send();
    expect(host.calls).toEqual([{ name: 'http_exchange', args }]);
  });

  it('does not ask the host about text that is not an address', async () => {
    const host = installFakeHost({ answers: { http_exchange: Unreachable } });
    await expect(exchange('not an address', { method: 'GET', read: 'never' })).resolves.toEqual({
      kind: 'failure',
      reason: 'unreachable',
      message: '"not an address" is not an address',
    });
    expect(host.calls).toEqual([]);
  });
});

describe("reading the host's answer", () => {
  const send = (read: ExchangeRequest['read'], options: RequestOptions = {}) => exchange('http://127.0.0.1:8000/x', { method: 'GET', read }, options);
  const reply = (status: number, body: unknown = { a: 1 }): FakeOutcome => ({ value: { kind: 'reply', status, head_ms: 12.5, body } });

  it.each<[string, ExchangeRequest['read'], FakeOutcome, unknown]>([
    ['a 200 read on success', 'on-success', reply(200), { kind: 'reply', status: 200, ok: true, headMs: 12.5, body: { a: 1 } }],
    ['a 503 not read on success', 'on-success', reply(503, null), { kind: 'reply', status: 503, ok: false, headMs: 12.5, body: undefined }],
    ['a 500 read always', 'always', reply(500, { detail: 'd' }), { kind: 'reply', status: 500, ok: false, headMs: 12.5, body: { detail: 'd' } }],
    ['a body a reply never to be read carried anyway', 'never', reply(200), { kind: 'reply', status: 200, ok: true, headMs: 12.5, body: undefined }],
    ['a JSON null body, read', 'always', reply(200, null), { kind: 'reply', status: 200, ok: true, headMs: 12.5, body: null }],
    [
      "the host's failure, its reason and words",
      'on-success',
      { value: { kind: 'failure', reason: 'certificate', message: 'certificate not trusted' } },
      { kind: 'failure', reason: 'certificate', message: 'certificate not trusted' },
    ],
    [
      'a redirect outside the memory service, kept apart from an unreachable address',
      'never',
      { value: { kind: 'failure', reason: 'redirected', message: 'redirected outside the memory service' } },
      { kind: 'failure', reason: 'redirected', message: 'redirected outside the memory service' },
    ],
    [
      'a reason this page does not know, as unreachable with its words',
      'on-success',
      { value: { kind: 'failure', reason: 'tunnel-collapsed', message: 'the tunnel said no' } },
      { kind: 'failure', reason: 'unreachable', message: 'the tunnel said no' },
    ],
    ...(['proxy-unreachable', 'proxy-refused', 'proxy-auth'] as const).map((reason): [string, ExchangeRequest['read'], FakeOutcome, unknown] => [
      `the proxy's own failure (${reason}), kept apart from the service's`,
      'on-success',
      { value: { kind: 'failure', reason, message: 'the proxy is not answering' } },
      { kind: 'failure', reason, message: 'the proxy is not answering' },
    ]),
    [
      'a call the reach rule refused, in its words',
      'never',
      { error: 'http_exchange: http://127.0.0.1:8000 is not the service address' },
      { kind: 'failure', reason: 'refused-by-host', message: 'http_exchange: http://127.0.0.1:8000 is not the service address' },
    ],
    [
      'an answer that is neither a reply nor a failure',
      'never',
      { value: { kind: 'reply', status: '200', head_ms: 1 } },
      { kind: 'failure', reason: 'refused-by-host', message: 'the host answered http_exchange with neither a reply nor a failure' },
    ],
    ['an answer that is not an object', 'never', { value: null }, { kind: 'failure', reason: 'refused-by-host', message: expect.any(String) as string }],
  ])('%s', async (_, read, outcome, expected) => {
    installFakeHost({ answers: { http_exchange: outcome } });
    await expect(send(read)).resolves.toEqual(expected);
  });

  it('without a host, fails saying so', async () => {
    await expect(send('never')).resolves.toEqual({ kind: 'failure', reason: 'no-host', message: NO_HOST_ERROR });
  });

  describe('a host that never answers', () => {
    it('is given up on 2 s after the time-out, not before', async () => {
      vi.useFakeTimers();
      installFakeHost({ held: ['http_exchange'] });
      let outcome: unknown;
      void send('never', { timeoutMs: 5_000 }).then((result) => (outcome = result));
      await vi.advanceTimersByTimeAsync(5_000 + HostBackstopMs - 1);
      expect(outcome).toBeUndefined();
      await vi.advanceTimersByTimeAsync(1);
      expect(outcome).toEqual({ kind: 'failure', reason: 'timeout', message: 'the host gave no answer within 7 s' });
    });

    it('is waited for without a time-out, and its answer then counts', async () => {
      vi.useFakeTimers();
      const host = installFakeHost({ held: ['http_exchange'] });
      let outcome: unknown;
      void send('always').then((result) => (outcome = result));
      await vi.advanceTimersByTimeAsync(60 * 60_000);
      expect(outcome).toBeUndefined();
      host.release('http_exchange', reply(200));
      await vi.advanceTimersByTimeAsync(0);
      expect(outcome).toMatchObject({ kind: 'reply', status: 200, body: { a: 1 } });
    });

    it('leaves no timer behind once the host has answered', async () => {
      vi.useFakeTimers();
      installFakeHost({ answers: { http_exchange: reply(200) } });
      await send('never', { timeoutMs: 5_000 });
      expect(vi.getTimerCount()).toBe(0);
    });
  });
});
