import { cleanup, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OfflineCause } from './askSession';
import { OfflineCard } from './OfflineCard';

afterEach(cleanup);

const Address = 'http://memory.acme.internal:8000';

describe('OfflineCard', () => {
  it.each<[string, OfflineCause, string, RegExp[], RegExp[]]>([
    [
      'a failed service request names the service and its address',
      { service: 'failed', provider: { reason: 'timeout' } },
      "Quorix can't reach your memory service",
      [/The connection to http:\/\/memory\.acme\.internal:8000 isn't responding\./, /did not answer within 25 seconds/],
      [],
    ],
    [
      'a service that answered without an answer and a refused key names the provider and the key',
      { service: 'no-answer', provider: { reason: 'status', status: 401 } },
      "Your AI provider didn't answer",
      [/had no answer to this question/, /Your AI provider refused your Anthropic key \(HTTP 401\)\./],
      [/memory\.acme\.internal|can't reach/],
    ],
    [
      'an unreachable provider after a service without an answer',
      { service: 'no-answer', provider: { reason: 'unreachable' } },
      "Your AI provider didn't answer",
      [/Your AI provider could not be reached\./],
      [/memory\.acme\.internal/],
    ],
  ])('%s', (_, cause, heading, present, absent) => {
    render(<OfflineCard apiBase={Address} cause={cause} onOpenSettings={vi.fn()} onRetry={vi.fn()} />);
    const card = screen.getByRole('region', { name: heading });
    for (const text of present) expect(card.textContent).toMatch(text);
    for (const text of absent) expect(card.textContent).not.toMatch(text);
  });

  it('offers Settings only for a refused key, and "Try again" always', () => {
    const onOpenSettings = vi.fn();
    const { rerender } = render(
      <OfflineCard apiBase={Address} cause={{ service: 'no-answer', provider: { reason: 'status', status: 403 } }} onOpenSettings={onOpenSettings} onRetry={vi.fn()} />,
    );
    screen.getByRole('button', { name: 'Open Settings' }).click();
    expect(onOpenSettings).toHaveBeenCalledOnce();
    rerender(<OfflineCard apiBase={Address} cause={{ service: 'failed', provider: { reason: 'status', status: 529 } }} onOpenSettings={onOpenSettings} onRetry={vi.fn()} />);
    expect(screen.queryByRole('button', { name: 'Open Settings' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
  });
});
