// "View Morning Briefing" from the first question finishes onboarding: the
// shell saves onboarding_done and waits for the save before it opens the
// briefing. From "ask" it only opens it.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { ConfigUpdate } from '../model';
import { AskView } from '../views';
import { ViewHost, type ShellActions } from './ViewHost';

// The view's chunk is loaded first, so ViewHost renders it at once.
beforeAll(async () => {
  await AskView.preload();
});
afterEach(cleanup);

function shown(view: 'firstAsk' | 'ask') {
  let finishSave: (update: ConfigUpdate) => void = () => {};
  const actions: ShellActions = {
    show: vi.fn(),
    updateConfig: vi.fn(() => new Promise<ConfigUpdate>((resolve) => (finishSave = resolve))),
    reset: vi.fn(),
    setDocCount: vi.fn(),
    setConnectorStates: vi.fn(),
    setQuickAskKeys: vi.fn(),
    currentConfig: () => ({}),
  };
  render(
    <ViewHost
      view={view}
      config={{}}
      apiBase="http://127.0.0.1:9"
      tenantId="t"
      health={{ status: 'ok', latency: 5 }}
      ingest={null}
      docCount={null}
      connectorStates={{}}
      loadFailure={null}
      actions={actions}
    />,
  );
  return { actions, finishSave: (update: ConfigUpdate) => finishSave(update) };
}

describe('"View Morning Briefing"', () => {
  it('from "firstAsk" saves onboarding_done and opens the briefing only once the save has ended', async () => {
    const { actions, finishSave } = shown('firstAsk');
    fireEvent.click(screen.getByRole('button', { name: 'View Morning Briefing' }));
    expect(actions.updateConfig).toHaveBeenCalledWith({ onboarding_done: true });
    await act(() => Promise.resolve());
    expect(actions.show).not.toHaveBeenCalled();
    await act(() => {
      finishSave({ config: { onboarding_done: true }, saved: { ok: true, value: null } });
      return Promise.resolve();
    });
    expect(actions.show).toHaveBeenCalledWith('briefing');
  });

  it('from "ask" opens the briefing without a save', async () => {
    const { actions } = shown('ask');
    fireEvent.click(screen.getByRole('button', { name: 'View Morning Briefing' }));
    await act(() => Promise.resolve());
    expect(actions.updateConfig).not.toHaveBeenCalled();
    expect(actions.show).toHaveBeenCalledWith('briefing');
  });
});
