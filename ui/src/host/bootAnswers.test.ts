import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../tests/fakeHost.mjs';
import { NO_HOST_ERROR } from '../bridge';
import { askBootAnswers, bootAnswersWithin, takeBootAnswer } from './bootAnswers';

const Stored = { deployment_mode: 'cloud', onboarding_done: true, api_url: 'https://m.example' };

afterEach(() => {
  window.__fakeHost?.uninstall();
  vi.useRealTimers();
});

describe('the start-up answers', () => {
  it('are asked at once, and each is handed out once: the next take asks the host afresh', async () => {
    const host = installFakeHost({ answers: { load_config: { value: Stored }, get_app_version: { value: '1.2.0' } } });
    askBootAnswers();
    expect(host.calls.map((call) => call.name).sort()).toEqual(['desktop_language', 'get_app_version', 'load_config', 'load_preferences']);

    await expect(takeBootAnswer('record')).resolves.toEqual({ config: Stored, loadFailure: null });
    expect(host.callsOf('load_config')).toHaveLength(1);
    await takeBootAnswer('record');
    expect(host.callsOf('load_config')).toHaveLength(2);
  });

  it('all come within the wait: they are given together and taken, so the shell asks afresh after', async () => {
    const host = installFakeHost({ answers: { load_config: { value: Stored }, get_app_version: { value: '1.2.0' } }, preferences: { language: 'fr' } });
    askBootAnswers();
    const answers = await bootAnswersWithin(300);
    expect(answers).toMatchObject({ record: { config: Stored }, version: { ok: true, value: '1.2.0' }, preferences: { ok: true, value: { language: 'fr' } } });

    await takeBootAnswer('preferences');
    expect(host.callsOf('load_preferences')).toHaveLength(2);
  });

  it('one held past the wait: none are given, and the shell takes the held one when it comes, without asking again', async () => {
    vi.useFakeTimers();
    const host = installFakeHost({ answers: { load_config: { value: Stored }, get_app_version: { value: '1.2.0' } }, held: ['load_config'] });
    askBootAnswers();
    const waited = bootAnswersWithin(300);
    await vi.advanceTimersByTimeAsync(300);
    await expect(waited).resolves.toBeNull();

    const record = takeBootAnswer('record');
    host.release('load_config');
    await expect(record).resolves.toEqual({ config: Stored, loadFailure: null });
    expect(host.callsOf('load_config')).toHaveLength(1);
    await expect(takeBootAnswer('version')).resolves.toEqual({ ok: true, value: '1.2.0' });
    expect(host.callsOf('get_app_version')).toHaveLength(1);
  });

  it('a failed load starts on an empty record with the host\'s service address, and keeps the reason', async () => {
    installFakeHost({ answers: { load_config: { error: 'config.json: permission denied' }, saved_service_address: { value: { address: 'https://saved.example' } } } });
    askBootAnswers();
    await expect(takeBootAnswer('record')).resolves.toEqual({ config: { api_url: 'https://saved.example' }, loadFailure: 'config.json: permission denied' });
  });

  it('without a host nothing is waited for, and a take fails as the host call does', async () => {
    askBootAnswers();
    await expect(bootAnswersWithin(300)).resolves.toBeNull();
    await expect(takeBootAnswer('record')).resolves.toEqual({ config: {}, loadFailure: NO_HOST_ERROR });
  });
});
