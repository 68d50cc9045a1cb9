import { cleanup, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Answerer } from '../../services/readers';
import type { OfflineCause } from './askSession';
import { OfflineCard } from './OfflineCard';

afterEach(cleanup);

const Address = 'http://memory.acme.internal:8000';
const Anthropic: Answerer = { provider: 'anthropic', model: 'claude-sonnet-4-6' };
const OpenAi: Answerer = { provider: 'openai', model: 'gpt-4.1' };
const OwnServer: Answerer = { provider: 'local', model: 'llama3.1' };

describe('OfflineCard', () => {
  it.each<[string, OfflineCause, string, RegExp[], RegExp[]]>([
    [
      'a failed service request names the service and its address',
      { service: 'failed', provider: { reason: 'timeout' }, asked: Anthropic },
      "Quorix can't reach your memory service",
      [/The connection to http:\/\/memory\.acme\.internal:8000 isn't responding\./, /Your AI provider gave no answer either: your AI provider did not answer within 25 seconds\./],
      [],
    ],
    [
      'a service that answered without an answer and a refused key names the provider and the key',
      { service: 'no-answer', provider: { reason: 'status', status: 401 }, asked: Anthropic },
      "Your AI provider didn't answer",
      [/had no answer to this question, so Quorix asked your AI provider\./, /Your AI provider refused your Anthropic key \(HTTP 401\)\./, /Check the Anthropic key in Settings/],
      [/memory\.acme\.internal|can't reach|OpenAI/],
    ],
    [
      'a refused OpenAI key names that key, not the Anthropic one',
      { service: 'no-answer', provider: { reason: 'status', status: 403 }, asked: OpenAi },
      "Your AI provider didn't answer",
      [/Your AI provider refused your OpenAI key \(HTTP 403\)\./, /Check the OpenAI key in Settings/],
      [/Anthropic/],
    ],
    [
      'an unreachable provider after a service without an answer',
      { service: 'no-answer', provider: { reason: 'unreachable' }, asked: Anthropic },
      "Your AI provider didn't answer",
      [/Your AI provider could not be reached\./, /Nothing was lost — try again in a moment\./],
      [/memory\.acme\.internal/],
    ],
    [
      "an unreachable server of one's own points at its address and model in Settings",
      { service: 'no-answer', provider: { reason: 'unreachable' }, asked: OwnServer },
      "Your own AI server didn't answer",
      [/so Quorix asked your own AI server\. Your own AI server could not be reached\./, /its address and model name in Settings/],
      [/AI provider|key/],
    ],
    [
      "a server of one's own that turns the request down asks for no key",
      { service: 'no-answer', provider: { reason: 'status', status: 401 }, asked: OwnServer },
      "Your own AI server didn't answer",
      [/Your own AI server turned the request down \(HTTP 401\)\./],
      [/key/],
    ],
    [
      "a failed service and an overloaded server of one's own",
      { service: 'failed', provider: { reason: 'status', status: 503 }, asked: OwnServer },
      "Quorix can't reach your memory service",
      [/Your own AI server gave no answer either: your own AI server is overloaded or unavailable \(HTTP 503\)\./],
      [/AI provider/],
    ],
    [
      'an unreadable reply from OpenAI',
      { service: 'no-answer', provider: { reason: 'unreadable' }, asked: OpenAi },
      "Your AI provider didn't answer",
      [/Your AI provider's reply could not be read as an answer\./],
      [],
    ],
    [
      'a provider that streamed its error before any word says it reported one',
      { service: 'failed', provider: { reason: 'reported-error' }, asked: Anthropic },
      "Quorix can't reach your memory service",
      [/Your AI provider gave no answer either: your AI provider reported an error instead of an answer\./],
      [/could not be read/],
    ],
  ])('%s', (_, cause, heading, present, absent) => {
    render(<OfflineCard apiBase={Address} cause={cause} onOpenSettings={vi.fn()} onRetry={vi.fn()} />);
    const card = screen.getByRole('region', { name: heading });
    for (const text of present) expect(card.textContent).toMatch(text);
    for (const text of absent) expect(card.textContent).not.toMatch(text);
  });

  it.each<[string, OfflineCause, boolean]>([
    ['a refused Anthropic key', { service: 'no-answer', provider: { reason: 'status', status: 403 }, asked: Anthropic }, true],
    ['a refused OpenAI key, after a failed service', { service: 'failed', provider: { reason: 'status', status: 401 }, asked: OpenAi }, true],
    ['an overloaded provider', { service: 'failed', provider: { reason: 'status', status: 529 }, asked: Anthropic }, false],
    ['an unreachable provider', { service: 'no-answer', provider: { reason: 'unreachable' }, asked: OpenAi }, false],
    ["an unreachable server of one's own", { service: 'no-answer', provider: { reason: 'unreachable' }, asked: OwnServer }, true],
    ["a server of one's own without the model (404)", { service: 'no-answer', provider: { reason: 'status', status: 404 }, asked: OwnServer }, true],
    ["a server of one's own that is slow", { service: 'no-answer', provider: { reason: 'timeout' }, asked: OwnServer }, false],
  ])('%s: offers Settings (%s), and "Try again" always', (_, cause, offered) => {
    const onOpenSettings = vi.fn();
    render(<OfflineCard apiBase={Address} cause={cause} onOpenSettings={onOpenSettings} onRetry={vi.fn()} />);
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
    const settings = screen.queryByRole('button', { name: 'Open Settings' });
    expect(settings !== null).toBe(offered);
    settings?.click();
    expect(onOpenSettings).toHaveBeenCalledTimes(offered ? 1 : 0);
  });
});
