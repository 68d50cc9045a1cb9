import { describe, expect, it } from 'vitest';
import type { ConnectionStep } from '../../host/door';
import { EnglishTexts } from '../../texts/texts';
import { checkSummary, connectionReportText } from './connectionReport';

const Keys = {
  anthropic_key: 'sk-ant-api03-SECRETSECRET',
  openai_key: 'sk-proj-OPENAISECRET',
  auth_token: 'tok-ABCDEF123456',
  api_url: 'https://memory.example.com',
  workspace_name: 'Pellmar Works',
};

const Stopped: ConnectionStep[] = [
  { name: 'Address', ok: true, detail: 'https://memory.example.com (asks GET https://memory.example.com/health)' },
  { name: 'Proxy', ok: true, detail: 'http://proxy.corp:3128 (with a user name), from the environment (http_proxy, https_proxy, all_proxy)' },
  { name: 'Name lookup', ok: true, detail: 'the proxy proxy.corp: 10.0.0.8' },
  { name: 'Connection', ok: true, detail: 'connected to the proxy at 10.0.0.8 port 3128 in 2 ms, which opened the way to memory.example.com' },
  { name: 'TLS', ok: false, detail: 'not trusted: unknown issuer: issued by an authority this system does not trust' },
  { name: 'GET /health', ok: null, detail: 'not reached' },
];

describe('connection report', () => {
  it('lists every step with its mark and says where the check stopped', () => {
    const text = connectionReportText({ steps: Stopped, saved: true, checkedAt: new Date('2027-01-03T02:30:00Z'), config: Keys, appVersion: '0.9.0' });
    expect(text).toBe(
      [
        'Quorix Desktop connection check',
        'Checked 2027-01-03 02:30 UTC, the saved service address',
        'Quorix Desktop 0.9.0',
        '',
        ...Stopped.map((step) => `${step.ok === null ? '–' : step.ok ? '✓' : '✗'} ${step.name}: ${step.detail}`),
        '',
        'Stopped at TLS: not trusted: unknown issuer: issued by an authority this system does not trust',
      ].join('\n'),
    );
  });

  it.each([
    ['a typed address that carries the token', `https://memory.example.com/?t=${Keys.auth_token}`],
    ['a refusal that echoes a key', `\`${Keys.anthropic_key}\` is not an absolute address`],
    ['an address with a password', 'https://someone:hunter2@memory.example.com'],
  ])('holds no key or token: %s', (_, detail) => {
    const steps: ConnectionStep[] = [{ name: 'Address', ok: false, detail }, ...Stopped.slice(1).map((step) => ({ ...step, ok: null, detail: 'not reached' }))];
    const text = connectionReportText({ steps, saved: false, checkedAt: new Date(), config: Keys });
    for (const secret of [Keys.anthropic_key, Keys.openai_key, Keys.auth_token, 'hunter2']) expect(text).not.toContain(secret);
    expect(text).toContain('[hidden]');
    expect(text).toContain('an address typed in Settings, not saved');
  });

  it.each([
    [[{ name: 'Address', ok: true, detail: 'x' }], 'Every step passed.'],
    [[{ name: 'Address', ok: null, detail: 'the program is closing' }], 'The check did not finish.'],
    [[], 'The check did not finish.'],
  ] as [ConnectionStep[], string][])('sums up %j as %s', (steps, summary) => {
    expect(checkSummary(steps, EnglishTexts)).toBe(summary);
  });
});
