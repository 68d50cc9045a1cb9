import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHostOptions, type FakeOutcome } from '../../tests/fakeHost.mjs';
import { forwardExchange } from '../../tests/forwardExchange.mjs';
import { holdStill } from '../../tests/holdStill';
import { NO_HOST_ERROR } from '../bridge';
import { askBootAnswers, bootAnswersWithin } from '../host/bootAnswers';
import type { HostResult } from '../model';
import type { AskViewProps } from '../views/ask/props';
import type { BriefingViewProps } from '../views/briefing/props';
import type { HomeViewProps } from '../views/home/props';
import type { BuildMemoryViewProps, ModeChooserViewProps } from '../views/onboarding/props';
import type { SourcesViewProps } from '../views/sources/props';
import type { SettingsViewProps } from '../views/settings/props';
import { AppShell } from './AppShell';

/** The props each view was last given, by the name the shell renders it under. */
interface ViewProps {
  ModeChooserView: ModeChooserViewProps;
  SourcesView: SourcesViewProps;
  BuildMemoryView: BuildMemoryViewProps;
  AskView: AskViewProps;
  BriefingView: BriefingViewProps;
  HomeView: HomeViewProps;
  SettingsView: SettingsViewProps;
}

// The views are stand-ins that record the props the shell gave them and how
// often each was mounted.
const views = vi.hoisted((): { props: ViewProps; mounts: Record<string, number> } => ({ props: {} as ViewProps, mounts: {} }));

vi.mock('../views', async () => {
  const { h } = await import('preact');
  const { useEffect } = await import('preact/hooks');
  const stub = (name: string) =>
    function View(props: object) {
      Object.assign(views.props, { [name]: props });
      useEffect(() => {
        views.mounts[name] = (views.mounts[name] ?? 0) + 1;
      }, []);
      return h('section', { 'aria-label': name });
    };
  const names = ['ModeChooserView', 'SourcesView', 'BuildMemoryView', 'AskView', 'BriefingView', 'HomeView', 'SettingsView'];
  return Object.fromEntries(names.map((name) => [name, stub(name)]));
});

// --- The host: the shared fake bridge, with answers the test may hold ------

const ok = (value: unknown): FakeOutcome => ({ value });
const Fails: FakeOutcome = { error: 'command failed' };

// --- The network, as the memory service would answer -----------------------
// The fake host hands each request to the host's stand-in, which sends it with this fetch.

type Reply = { status: number; delayMs?: number } | 'network-error' | 'silent';
let healthReply: Reply;
// What /ingest/status answers; every other request but /health gets an empty object.
let ingestBody: object | 'network-error';
const fetchMock = vi.fn<(url: string, init: RequestInit) => Promise<Response>>();

function installFetch() {
  fetchMock.mockImplementation((url: string, init: RequestInit) => {
    if (url.endsWith('/ingest/status')) {
      if (ingestBody === 'network-error') return Promise.reject(new TypeError('Failed to fetch'));
      return Promise.resolve(new Response(JSON.stringify(ingestBody), { status: 200 }));
    }
    if (!url.endsWith('/health')) return Promise.resolve(new Response('{}', { status: 200 }));
    const reply = healthReply;
    if (reply === 'network-error') return Promise.reject(new TypeError('Failed to fetch'));
    return new Promise((resolve, reject) => {
      init.signal?.addEventListener('abort', () => reject(init.signal!.reason as DOMException));
      if (reply === 'silent') return;
      const answer = () => resolve(new Response(null, { status: reply.status }));
      if (reply.delayMs) setTimeout(answer, reply.delayMs);
      else answer();
    });
  });
  vi.stubGlobal('fetch', fetchMock);
}

const healthCalls = () => fetchMock.mock.calls.filter(([url]) => String(url).endsWith('/health')).map(([url]) => String(url));
const ingestCalls = () => fetchMock.mock.calls.filter(([url]) => String(url).endsWith('/ingest/status')).map(([url]) => String(url));

/** Lets every settled promise, effect and render run, without moving the clock. */
async function settle() {
  for (let round = 0; round < 5; round++) {
    await act(async () => {
      for (let i = 0; i < 10; i++) await vi.advanceTimersByTimeAsync(0);
    });
  }
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
  await settle();
}

const Onboarded = { deployment_mode: 'cloud', onboarding_done: true, workspace_name: '', api_url: 'http://127.0.0.1:9000' };

async function boot(answers: Record<string, FakeOutcome>, held: FakeHostOptions['held'] = [], more: FakeHostOptions = {}) {
  const host = installFakeHost({ answers: { get_app_version: ok('0.3.1'), ...answers }, held, ...more });
  render(<AppShell />);
  await settle();
  return host;
}

const shownView = () => screen.queryAllByRole('region').map((region) => region.getAttribute('aria-label'));
const sidebar = () => screen.queryByRole('navigation', { name: 'Views' });
const healthText = () => screen.queryByText(/^(Connecting|Offline|Online · \d+ms)$/)?.textContent;
const pillTooltip = () => document.querySelector('header [role=status]')!.getAttribute('title');

beforeEach(() => {
  vi.useFakeTimers();
  healthReply = { status: 200 };
  ingestBody = {};
  installFetch();
  window.__fakeHostForward = forwardExchange;
  views.props = {} as ViewProps;
  views.mounts = {};
});

afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  fetchMock.mockReset();
});

describe('boot', () => {
  it.each([
    ['no mode', 'ModeChooserView', ok({}), false],
    ['a mode without onboarding_done', 'SourcesView', ok({ deployment_mode: 'hybrid' }), false],
    ['a mode with onboarding_done false', 'SourcesView', ok({ deployment_mode: 'cloud', onboarding_done: false }), false],
    ['an empty mode and onboarding_done', 'ModeChooserView', ok({ deployment_mode: '', onboarding_done: true }), false],
    ['both set', 'HomeView', ok({ deployment_mode: 'local', onboarding_done: true }), true],
    ['load_config failing', 'ModeChooserView', Fails, false],
    ['load_config yielding nothing', 'ModeChooserView', ok(null), false],
  ])('with %s shows %s', async (_, view, loaded, withSidebar) => {
    await boot({ load_config: loaded });
    expect(shownView()).toEqual([view]);
    expect(sidebar() !== null).toBe(withSidebar);
  });

  it('shows the boot screen until the configuration is stored, then routes over a tray event that came meanwhile', async () => {
    const host = await boot({}, ['load_config']);
    expect(screen.getByText('QUORIX')).toBeTruthy();

    await act(() => host.emit('tray://ask'));
    expect(screen.getByText('QUORIX')).toBeTruthy();
    expect(shownView()).toEqual([]);

    host.release('load_config', ok({ deployment_mode: 'cloud', onboarding_done: false }));
    await settle();
    expect(screen.queryByText('QUORIX')).toBeNull();
    expect(shownView()).toEqual(['SourcesView']);
    expect(views.props.SourcesView.embedded).toBe(false);
  });

  it.each([
    ['answers', 'v1.4.2', ok('1.4.2')],
    ['fails', `v${__QUORIX_VERSION__}`, Fails],
    ['answers empty text', `v${__QUORIX_VERSION__}`, ok('')],
  ])('when get_app_version %s the label reads %s', async (_, label, answer) => {
    await boot({ load_config: ok(Onboarded), get_app_version: answer });
    expect(screen.getByText(label)).toBeTruthy();
  });

  it('shows the workspace name after a "·" only when it is not empty', async () => {
    await boot({ load_config: ok({ ...Onboarded, workspace_name: 'Acme' }) });
    expect(screen.getByText('Acme')).toBeTruthy();
    expect(screen.getByText('·')).toBeTruthy();
    cleanup();
    await boot({ load_config: ok(Onboarded) });
    expect(screen.queryByText('·')).toBeNull();
  });

  it.each([
    ['a record', ok(Onboarded), null],
    ['the host failing', { error: 'config.json: permission denied' }, 'config.json: permission denied'],
    ['an answer that is not an object', ok(['cloud']), 'load_config answered with a list, not a configuration record'],
  ])('keeps why the load failed for Settings, after %s', async (_, loaded, reason) => {
    const host = await boot({ load_config: loaded });
    await act(() => host.emit('tray://ask'));
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await settle();
    expect(views.props.SettingsView.loadFailure).toBe(reason);
  });

  it('without a host boots on an empty configuration with the build\'s version, and saves change only the page', async () => {
    render(<AppShell />);
    await settle();
    expect(shownView()).toEqual(['ModeChooserView']);
    expect(screen.getByText(`v${__QUORIX_VERSION__}`)).toBeTruthy();

    await act(() => views.props.ModeChooserView.onSelect('hybrid'));
    await settle();
    expect(shownView()).toEqual(['SourcesView']);
    await act(() => views.props.SourcesView.onContinue());
    views.props.BuildMemoryView.onDone(5);
    await settle();
    views.props.AskView.onOpenSettings();
    await settle();
    expect(views.props.SettingsView.loadFailure).toBe(NO_HOST_ERROR);
    expect(views.props.SettingsView.config).toEqual({ deployment_mode: 'hybrid' });
    await expect(views.props.SettingsView.onSave({ workspace_name: 'Acme' })).resolves.toEqual({
      config: { deployment_mode: 'hybrid', workspace_name: 'Acme' },
      saved: { ok: false, error: NO_HOST_ERROR },
    });
  });
});

// As main.tsx starts the page: the start-up answers asked at once, the
// first render given them when they all came within the wait.
async function bootOnAnswers(options: FakeHostOptions) {
  const host = installFakeHost({ ...options, answers: { get_app_version: ok('0.3.1'), ...options.answers } });
  askBootAnswers();
  const waited = bootAnswersWithin(300);
  await advance(300);
  render(<AppShell boot={await waited} />);
  return host;
}

describe('boot on the start-up answers', () => {
  afterEach(() => {
    document.documentElement.lang = 'en';
  });

  it.each([
    ['a returning user', ok(Onboarded), 'HomeView', true],
    ['an empty record', ok({}), 'ModeChooserView', false],
    ['a failed load', Fails, 'ModeChooserView', false],
  ])('with %s the first render is %s, in the kept language and form, and nothing is asked again', async (_, loaded, view, withSidebar) => {
    const host = await bootOnAnswers({
      answers: { load_config: loaded, saved_service_address: ok({ address: 'http://127.0.0.1:9000' }) },
      desktopLanguage: { language: 'de', locale: 'de-DE' },
      preferences: { higher_contrast_text: true },
      configNotice: { reason: 'cut short', kept_at: '/tmp/config.json.unreadable' },
    });
    // Before any answer could have come back to this render.
    expect(screen.queryByText('QUORIX')).toBeNull();
    expect(shownView()).toEqual([view]);
    expect(document.querySelector('nav') !== null).toBe(withSidebar);
    expect(document.documentElement.lang).toBe('de');
    expect(document.documentElement.hasAttribute('data-higher-contrast')).toBe(true);
    expect(screen.getByText('v0.3.1')).toBeTruthy();

    await settle();
    // (Home's briefing notice loads the preferences of its own.)
    expect(['load_config', 'get_app_version', 'desktop_language'].map((name) => host.callsOf(name).length)).toEqual([1, 1, 1]);
    // Asked by the shell's own effect, once its first screen is up.
    expect(host.callsOf('take_config_notice')).toHaveLength(1);
    expect(screen.getByText('/tmp/config.json.unreadable', { exact: false })).toBeTruthy();
  });

  it('a failed load keeps its reason for Settings, and the host\'s service address', async () => {
    const host = await bootOnAnswers({ answers: { load_config: Fails, saved_service_address: ok({ address: 'http://127.0.0.1:9005' }) } });
    await settle();
    await act(() => host.emit('tray://ask'));
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await settle();
    expect(views.props.SettingsView.loadFailure).toBe('command failed');
    expect(views.props.SettingsView.config).toEqual({ api_url: 'http://127.0.0.1:9005' });
  });

  it('a record late past the wait: the boot screen, then the view from the answer asked at start, not a second load', async () => {
    const host = await bootOnAnswers({ answers: { load_config: ok(Onboarded) }, held: ['load_config'], desktopLanguage: { language: 'fr', locale: 'fr-FR' } });
    expect(screen.getByText('QUORIX')).toBeTruthy();
    await settle();
    expect(document.documentElement.lang).toBe('fr');

    host.release('load_config');
    await settle();
    expect(shownView()).toEqual(['HomeView']);
    expect(host.callsOf('load_config')).toHaveLength(1);
    expect(host.callsOf('desktop_language')).toHaveLength(1);
  });
});

describe('config update and reset', () => {
  it('a mode choice saves the loaded record with the mode, and opens "connect" only once the save is answered', async () => {
    const host = await boot({ load_config: Fails }, ['save_config']);
    expect(shownView()).toEqual(['ModeChooserView']);

    const chosen = views.props.ModeChooserView.onSelect('local');
    await settle();
    expect(host.callsOf('save_config')).toEqual([{ config: { deployment_mode: 'local' } }]);
    expect(shownView()).toEqual(['ModeChooserView']);

    host.release('save_config');
    await chosen;
    await settle();
    expect(shownView()).toEqual(['SourcesView']);
  });

  it.each<[string, FakeOutcome, HostResult<null>]>([
    ['fails', { error: 'disk full' }, { ok: false, error: 'disk full' }],
    ['succeeds', ok(null), { ok: true, value: null }],
  ])('when the save %s: shows merged fields at once, then hands back the merged object, unknown keys kept, and the outcome', async (_, answer, saved) => {
    const loaded = { ...Onboarded, workspace_id: 'w-1', connected_sources: ['x'], beta_flag: 'on' };
    const host = await boot({ load_config: ok(loaded) }, ['save_config']);
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await settle();

    let handedBack: unknown;
    void views.props.SettingsView.onSave({ workspace_name: 'Acme', anthropic_key: 'k' }).then((update: unknown) => (handedBack = update));
    await settle();
    expect(screen.getByText('Acme')).toBeTruthy();
    expect(handedBack).toBeUndefined();

    host.release('save_config', answer);
    await settle();
    const merged = { ...loaded, workspace_name: 'Acme', anthropic_key: 'k' };
    expect(handedBack).toEqual({ config: merged, saved });
    expect(host.callsOf('save_config')).toEqual([{ config: merged }]);
    expect(views.props.SettingsView.config).toEqual(merged);
  });

  it('two updates in a row both land in the saved object', async () => {
    const host = await boot({ load_config: ok(Onboarded) });
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await settle();
    const { onSave } = views.props.SettingsView;
    await act(async () => {
      await Promise.all([onSave({ workspace_name: 'A' }), onSave({ api_url: 'http://127.0.0.1:9001' })]);
    });
    expect(host.callsOf('save_config').at(-1)).toEqual({
      config: { ...Onboarded, workspace_name: 'A', api_url: 'http://127.0.0.1:9001' },
    });
  });

  it('a saved address runs as the host reads it, for the save and for every request after it', async () => {
    const host = await boot({ load_config: ok(Onboarded), read_service_address: ok({ address: 'http://xn--bcher-kva.test:8000' }) });
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await settle();
    let outcome: Awaited<ReturnType<ViewProps['SettingsView']['onSave']>> | undefined;
    await act(async () => {
      outcome = await views.props.SettingsView.onSave({ api_url: 'http://bücher.test:8000' });
    });
    await settle();
    expect(host.callsOf('read_service_address')).toEqual([{ address: 'http://bücher.test:8000' }]);
    expect(outcome?.saved).toEqual({ ok: true, value: null });
    expect(host.callsOf('save_config').at(-1)).toEqual({ config: { ...Onboarded, api_url: 'http://xn--bcher-kva.test:8000' } });
    expect(healthCalls().at(-1)).toBe('http://xn--bcher-kva.test:8000/health');
  });

  it('an address the host cannot send is not saved, and the host says why', async () => {
    const host = await boot({ load_config: ok(Onboarded), read_service_address: { error: 'the address holds a backslash (write / instead)' } });
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await settle();
    let outcome: Awaited<ReturnType<ViewProps['SettingsView']['onSave']>> | undefined;
    await act(async () => {
      outcome = await views.props.SettingsView.onSave({ api_url: 'http://127.0.0.1:8000\\memory' });
    });
    expect(host.callsOf('save_config')).toEqual([]);
    expect(outcome?.saved).toEqual({ ok: false, error: 'the service address cannot be used: the address holds a backslash (write / instead)' });
  });

  it.each<[string, FakeOutcome, HostResult<null>]>([
    ['answers', ok(null), { ok: true, value: null }],
    ['fails', Fails, { ok: false, error: 'command failed' }],
  ])('a reset whose command %s empties the config, opens the mode chooser, keeps the version and hands back the outcome', async (_, answer, outcome) => {
    const host = await boot({ load_config: ok({ ...Onboarded, tenant_id: 't-9' }), reset_config: answer });
    views.props.HomeView.onAsk();
    await settle();
    expect(views.props.AskView).toMatchObject({ tenantId: 't-9', apiBase: Onboarded.api_url });
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await settle();

    let handedBack: unknown;
    await act(async () => {
      handedBack = await views.props.SettingsView.onReset();
    });
    await settle();
    expect(handedBack).toEqual(outcome);
    expect(host.callsOf('reset_config')).toHaveLength(1);
    // The picture of the reset workspace's Home goes with it; a failed reset keeps both.
    expect(host.callsOf('forget_start_picture')).toHaveLength(outcome.ok ? 1 : 0);
    expect(shownView()).toEqual(['ModeChooserView']);
    expect(sidebar()).toBeNull();
    expect(screen.getByText('v0.3.1')).toBeTruthy();

    await act(() => views.props.ModeChooserView.onSelect('cloud'));
    await settle();
    expect(host.callsOf('save_config').at(-1)).toEqual({ config: { deployment_mode: 'cloud' } });
    expect(views.props.SourcesView).toMatchObject({ apiBase: 'http://localhost:8000', tenantId: '00000000-0000-0000-0000-000000000001' });
  });
});

describe('view callbacks', () => {
  async function walkToFirstAsk(loaded: object) {
    const host = await boot({ load_config: ok(loaded) });
    views.props.SourcesView.onStateChange({
      google_drive: { connected: true, lastSync: null, errors: 0, lastError: null },
      gmail: { connected: false, lastSync: null, errors: 0, lastError: null },
      local_folders: { connected: true, lastSync: null, errors: 0, lastError: null },
    });
    views.props.SourcesView.onContinue();
    await settle();
    return host;
  }

  it('hands the connected sources to the build with blanks and to Ask as ids', async () => {
    await walkToFirstAsk({ deployment_mode: 'cloud' });
    expect(views.props.BuildMemoryView.connectors).toEqual(['google drive', 'local folders']);
    views.props.BuildMemoryView.onDone(312);
    await settle();
    expect(shownView()).toEqual(['AskView']);
    expect(views.props.AskView).toMatchObject({ connectors: ['google_drive', 'local_folders'], docCount: 312, provider: { provider: 'anthropic', key: '' } });
  });

  it.each([
    [0, null],
    [undefined, null],
  ])('a build done with %s documents leaves the count unknown (%s), never invented', async (count, shown) => {
    await walkToFirstAsk({ deployment_mode: 'cloud' });
    views.props.BuildMemoryView.onDone(count);
    await settle();
    expect(views.props.AskView.docCount).toBe(shown);
  });

  it('the first question hands off to the briefing with onboarding_done saved, later ones without', async () => {
    const host = await walkToFirstAsk({ deployment_mode: 'cloud', onboarding_done: false });
    views.props.BuildMemoryView.onDone(100);
    await settle();
    expect(sidebar()).toBeNull();

    await act(() => views.props.AskView.onOpenBriefing());
    await settle();
    expect(host.callsOf('save_config')).toEqual([{ config: { deployment_mode: 'cloud', onboarding_done: true } }]);
    expect(shownView()).toEqual(['BriefingView']);

    await act(() => views.props.BriefingView.onAsk());
    await settle();
    await act(() => views.props.AskView.onOpenBriefing());
    await settle();
    expect(host.callsOf('save_config')).toHaveLength(1);
  });

  it('the briefing sets onboarding_done on the way to Ask when it is not yet true', async () => {
    const host = await boot({ load_config: ok({ deployment_mode: 'cloud', onboarding_done: 'yes' }) });
    await act(() => host.emit('tray://briefing'));
    await act(() => views.props.BriefingView.onAsk());
    await settle();
    expect(host.callsOf('save_config')).toEqual([{ config: { deployment_mode: 'cloud', onboarding_done: true } }]);
    expect(shownView()).toEqual(['AskView']);
  });

  it('a tray event during the first question keeps the Ask view and onboarding unfinished', async () => {
    const host = await walkToFirstAsk({ deployment_mode: 'cloud' });
    views.props.BuildMemoryView.onDone(100);
    await settle();
    await act(() => host.emit('tray://ask'));
    expect(sidebar()).not.toBeNull();
    expect(views.mounts.AskView).toBe(1);
    expect(host.callsOf('save_config')).toEqual([]);
  });

  it('the sidebar marks the current page, and pressing it again changes nothing', async () => {
    await boot({ load_config: ok(Onboarded) });
    const current = () =>
      screen
        .getAllByRole('button')
        .filter((b) => b.getAttribute('aria-current') === 'page')
        .map((b) => b.title.replace(/ \(.*\)$/, ''));
    expect(current()).toEqual(['Home']);
    fireEvent.click(screen.getByTitle(/^Home \(/));
    await settle();
    expect(views.mounts.HomeView).toBe(1);
    fireEvent.click(screen.getByTitle(/^Sources \(/));
    await settle();
    expect(current()).toEqual(['Sources']);
    expect(views.props.SourcesView.embedded).toBe(true);
    views.props.SourcesView.onContinue();
    await settle();
    expect(shownView()).toEqual(['HomeView']);
  });
});

describe('document total', () => {
  const withTotal = (total: number) => ({ knowledge_base: { total_documents: total }, connectors: [{ source_system: 'gmail', phase: 'live' }] });

  it("a returning user's Ask shows the service's total from the shell's one poll, which Home shares", async () => {
    ingestBody = withTotal(431);
    const host = await boot({ load_config: ok(Onboarded) }, ['load_config']);
    await advance(60_000);
    expect(ingestCalls()).toEqual([]);
    host.release('load_config', ok(Onboarded));
    await settle();
    expect(views.props.HomeView.ingest?.connectors).toEqual([{ source_system: 'gmail', phase: 'live' }]);
    fireEvent.click(screen.getByTitle(/^Ask \(/));
    await settle();
    expect(views.props.AskView.docCount).toBe(431);
    expect(ingestCalls()).toEqual([`${Onboarded.api_url}/ingest/status`]);

    ingestBody = withTotal(450);
    await advance(60_000);
    expect(views.props.AskView.docCount).toBe(450);
    fireEvent.click(screen.getByTitle(/^Home \(/));
    await settle();
    expect(views.props.HomeView.ingest?.knowledge_base.total_documents).toBe(450);
    expect(ingestCalls()).toHaveLength(2);
  });

  it("the build's total stands until the shell's next record", async () => {
    ingestBody = withTotal(0);
    await boot({ load_config: ok({ deployment_mode: 'cloud' }) });
    views.props.SourcesView.onContinue();
    await settle();
    views.props.BuildMemoryView.onDone(312);
    await settle();
    expect(views.props.AskView.docCount).toBe(312);
    ingestBody = withTotal(320);
    await advance(60_000);
    expect(views.props.AskView.docCount).toBe(320);
  });

  it("a new address forgets the old service's total", async () => {
    ingestBody = withTotal(431);
    await boot({ load_config: ok(Onboarded) });
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await settle();
    ingestBody = 'network-error';
    await act(async () => {
      await views.props.SettingsView.onSave({ api_url: 'http://127.0.0.1:9005' });
    });
    await settle();
    views.props.SettingsView.onManageConnectors();
    await settle();
    fireEvent.click(screen.getByTitle(/^Ask \(/));
    await settle();
    expect(ingestCalls().at(-1)).toBe('http://127.0.0.1:9005/ingest/status');
    expect(views.props.AskView.docCount).toBeNull();
  });
});

describe('health probe', () => {
  it('waits for the configuration, then probes at once and every 30 s', async () => {
    const host = await boot({}, ['load_config']);
    await advance(60_000);
    expect(healthCalls()).toEqual([]);

    host.release('load_config', ok(Onboarded));
    await settle();
    expect(healthCalls()).toEqual([`${Onboarded.api_url}/health`]);
    await advance(29_999);
    expect(healthCalls()).toHaveLength(1);
    await advance(1);
    expect(healthCalls()).toHaveLength(2);
  });

  // Host and page send to one address in every state: after a failed load,
  // the host's (saved, or its default); after a reset, the default.
  it.each<[string, FakeOutcome | undefined, string]>([
    ['the saved one, as the host reads it', ok({ address: 'http://127.0.0.1:9100' }), 'http://127.0.0.1:9100/health'],
    ['the default, from a host that cannot say', undefined, 'http://localhost:8000/health'],
  ])('after a failed load probes %s', async (_, saved, probed) => {
    await boot({ load_config: Fails, ...(saved ? { saved_service_address: saved } : {}) });
    expect(shownView()).toEqual(['ModeChooserView']);
    expect(healthCalls()).toEqual([probed]);
  });

  it('starts again on every replacement of the configuration, at the new address', async () => {
    await boot({ load_config: ok(Onboarded) });
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await advance(20_000);
    expect(healthCalls()).toHaveLength(1);

    await act(async () => {
      await views.props.SettingsView.onSave({ api_url: 'http://127.0.0.1:9002' });
    });
    await settle();
    expect(healthCalls()).toEqual([`${Onboarded.api_url}/health`, 'http://127.0.0.1:9002/health']);
    await advance(10_000);
    expect(healthCalls()).toHaveLength(2);
    await advance(20_000);
    expect(healthCalls()).toHaveLength(3);

    await act(async () => {
      await views.props.SettingsView.onReset();
    });
    await settle();
    expect(healthCalls().at(-1)).toBe('http://localhost:8000/health');
  });

  it.each<[string, string, Reply, number, string | null]>([
    ['a 37-ms answer', 'Online · 37ms', { status: 200, delayMs: 37 }, 37, null],
    ['status 500', 'Offline', { status: 500 }, 0, 'the service answered 500'],
    ['a network failure', 'Offline', 'network-error', 0, 'Failed to fetch'],
    ['no answer within 5 s', 'Offline', 'silent', 5_000, 'no answer within 5 s'],
  ])('%s shows "%s" in the titlebar', async (_, text, reply, takesMs, why) => {
    healthReply = reply;
    await boot({ load_config: ok(Onboarded) });
    if (takesMs > 0) {
      await advance(takesMs - 1);
      expect(healthText()).toBe('Connecting');
      await advance(1);
    }
    expect(healthText()).toBe(text);
    expect(pillTooltip()).toBe(why === null ? null : `Offline — ${why}`);
  });

  // The host's words for each failure, as http_exchange gives them, reach the
  // pill and Home; a reason this page has no name for yet still brings its
  // words, and a long text is cut.
  it.each([
    ['certificate', 'certificate not trusted'],
    ['refused', 'connection refused'],
    ['unreachable', 'cannot find memory.invalid'],
    ['timeout', 'no answer within 5 s'],
    ['proxy-refused', 'the proxy refused the connection'],
    ['unreachable', `no reply from ${'x'.repeat(200)}`],
  ])('a "%s" failure keeps the host\'s words: "%s"', async (reason, message) => {
    await boot({ load_config: ok(Onboarded), http_exchange: ok({ kind: 'failure', reason, message }) });
    expect(healthText()).toBe('Offline');
    const shown = message.length > 80 ? `${message.slice(0, 79)}…` : message;
    expect(pillTooltip()).toBe(`Offline — ${shown}`);
    expect(views.props.HomeView.health).toEqual({ status: 'offline', latency: null, reason: shown });
  });

  it('drops the answer of a probe whose schedule was replaced', async () => {
    healthReply = { status: 200, delayMs: 1_000 };
    await boot({ load_config: ok(Onboarded) });
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    healthReply = 'network-error';
    await act(async () => {
      await views.props.SettingsView.onSave({ api_url: 'http://127.0.0.1:9003' });
    });
    await settle();
    expect(healthText()).toBe('Offline');
    await advance(1_000);
    expect(healthText()).toBe('Offline');
  });
});

describe('tray listeners', () => {
  it('keep one listener per event when the configuration arrives while the first registrations are under way', async () => {
    const host = await boot({}, ['load_config', 'plugin:event|listen']);
    // The first registration, for the default address, is still out when the
    // stored address replaces it.
    host.release('load_config', ok({ ...Onboarded, tenant_id: 't-1' }));
    await settle();
    while (host.heldCount('plugin:event|listen') > 0) {
      await act(() => void host.release('plugin:event|listen'));
      await settle();
    }
    for (const event of ['tray://ask', 'tray://briefing', 'tray://sync']) expect(host.listenerCount(event)).toBe(1);

    await act(() => host.emit('tray://sync'));
    await settle();
    const syncs = host.callsOf('http_exchange').filter(({ url }) => String(url).endsWith('/sync'));
    expect(syncs).toEqual([
      expect.objectContaining({ url: `${Onboarded.api_url}/connectors/google-drive/sync`, method: 'POST', body: JSON.stringify({ tenant_id: 't-1' }) }),
    ]);
    expect(fetchMock.mock.calls.filter(([url]) => url.endsWith('/sync'))).toHaveLength(1);
  });

  it('sync waits as long as the service does and shows nothing', async () => {
    holdStill();
    const host = await boot({ load_config: ok(Onboarded) });
    fetchMock.mockImplementationOnce((_url: string, init: RequestInit) => new Promise((_, reject) => init.signal?.addEventListener('abort', reject)));
    const before = document.body.innerHTML;
    await act(() => host.emit('tray://sync'));
    await advance(10 * 60_000);
    expect(host.callsOf('http_exchange').find(({ url }) => String(url).endsWith('/sync'))).toMatchObject({ timeout_ms: null });
    const [, init] = fetchMock.mock.calls.find(([url]) => url.endsWith('/sync'))!;
    expect(init.signal?.aborted).toBe(false);
    expect(document.body.innerHTML).toBe(before);
  });

  it.each([
    ['tray://ask', 'AskView'],
    ['tray://briefing', 'BriefingView'],
  ])('%s opens %s with the sidebar', async (event, view) => {
    const host = await boot({ load_config: ok({ deployment_mode: 'cloud' }) });
    expect(sidebar()).toBeNull();
    await act(() => host.emit(event));
    expect(shownView()).toEqual([view]);
    expect(sidebar()).not.toBeNull();
  });
});

describe('caption buttons', () => {
  const button = (name: string) => screen.queryByRole('button', { name });

  it('follow the window as the host tells it, and each asks the host for its action', async () => {
    const host = await boot({ load_config: ok(Onboarded) }, [], { windowFrame: { maximized: false, start: [], end: ['minimize', 'maximize', 'close'] } });
    await act(() => void fireEvent.click(button('Maximize')!));
    await settle();
    // The name changes with the host's word of the new state, not with the click.
    expect(button('Restore')).not.toBeNull();
    await act(() => host.setWindowFrame({ maximized: false, start: ['close'], end: [] }));
    expect(button('Maximize')).toBeNull();
    expect(button('Minimize')).toBeNull();
    fireEvent.click(button('Close')!);
    await settle();
    expect(host.windowActions()).toEqual(['toggle_maximize', 'close']);
  });

  it('take a change that came before the first answer', async () => {
    const host = await boot({ load_config: ok(Onboarded) }, ['get_window_frame']);
    await act(() => host.setWindowFrame({ maximized: true, start: [], end: ['maximize'] }));
    host.release('get_window_frame', ok({ maximized: false, start: [], end: ['maximize'] }));
    await settle();
    expect(button('Restore')).not.toBeNull();
  });

  it('are not drawn without a host, nor by a host that does not know the window', async () => {
    render(<AppShell />);
    await settle();
    expect(screen.getByRole('banner').querySelectorAll('button')).toHaveLength(0);
    cleanup();
    await boot({ load_config: ok(Onboarded), get_window_frame: { error: 'command get_window_frame not found' } });
    expect(screen.getByRole('banner').querySelectorAll('button')).toHaveLength(0);
  });
});

describe('briefing notice', () => {
  it('tells the host each time Briefing opens, also when the notice is clicked while it is shown', async () => {
    const host = await boot({ load_config: ok(Onboarded), briefing_opened: ok(null) });
    expect(host.callsOf('briefing_opened')).toHaveLength(0);
    await act(() => host.emit('tray://briefing'));
    await settle();
    expect(shownView()).toEqual(['BriefingView']);
    expect(host.callsOf('briefing_opened')).toHaveLength(1);
    await act(() => host.emit('notification://briefing'));
    await settle();
    expect(host.callsOf('briefing_opened')).toHaveLength(2);
  });
});

describe('notice of an unreadable configuration', () => {
  const Notice = { reason: 'config.json ends in the middle of a value (line 4, column 17)', kept_at: '/home/ada/.config/com.quorixos.desktop/config.json.unreadable' };
  const noticeTitle = () => screen.queryByRole('heading', { name: 'Your earlier settings could not be read' });
  // The notice's live region; the titlebar's service status is the other one.
  const noticeRegion = () => screen.getAllByRole('status').filter((region) => region.closest('header') === null)[0];
  // The shell's own commands: not the facilities, not the requests it has the host send.
  const commandNames = (host: ReturnType<typeof installFakeHost>) =>
    host.calls.map((call) => call.name).filter((name) => !name.startsWith('plugin:') && name !== 'http_exchange');

  it('is asked for after the boot load and shown over the first screen, in a live region that was there before it', async () => {
    const host = await boot({ load_config: ok(Onboarded) }, ['load_config', 'take_config_notice'], { configNotice: Notice });
    // The quick-ask status, the window's frame, the preferences and the desktop's language are asked for at start
    // beside the load; the version with it, not after it.
    const besideTheLoad = ['quick_ask_status', 'get_window_frame', 'load_preferences', 'desktop_language'];
    expect(commandNames(host).filter((name) => !besideTheLoad.includes(name))).toEqual(['load_config', 'get_app_version']);

    host.release('load_config');
    await settle();
    expect(commandNames(host).filter((name) => !['take_ask_request', ...besideTheLoad].includes(name))).toEqual([
      'load_config',
      'get_app_version',
      'take_config_notice',
    ]);
    const region = noticeRegion();
    expect(region.textContent).toBe('');

    host.release('take_config_notice');
    await settle();
    expect(noticeTitle()).not.toBeNull();
    expect(region.textContent).toContain(Notice.reason);
    expect(region.textContent).toContain(`A copy was kept at ${Notice.kept_at}.`);
    expect(shownView()).toEqual(['HomeView']);
  });

  it('is asked for once per start, whatever the shell does afterwards', async () => {
    const host = await boot({ load_config: ok(Onboarded) }, [], { configNotice: Notice });
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    fireEvent.click(screen.getByTitle(/^Settings \(/));
    await settle();
    await act(async () => {
      await views.props.SettingsView.onSave({ workspace_name: 'Acme' });
      await views.props.SettingsView.onReset();
    });
    await settle();
    expect(host.callsOf('take_config_notice')).toHaveLength(1);
    expect(noticeTitle()).toBeNull();
  });

  it.each<[string, () => void]>([
    ['its button', () => fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }))],
    ['Escape from its button', () => {
      const button = screen.getByRole('button', { name: 'Dismiss' });
      button.focus();
      fireEvent.keyDown(button, { key: 'Escape' });
    }],
    ['Escape while nothing has the focus', () => fireEvent.keyDown(document.body, { key: 'Escape' })],
  ])('closes with %s and leaves the view as it was', async (_, close) => {
    await boot({ load_config: ok(Onboarded) }, [], { configNotice: Notice });
    expect(noticeTitle()).not.toBeNull();
    close();
    await settle();
    expect(noticeTitle()).toBeNull();
    expect(noticeRegion().textContent).toBe('');
    expect(shownView()).toEqual(['HomeView']);
  });

  it("leaves an Escape pressed in the view to the view", async () => {
    await boot({ load_config: ok(Onboarded) }, [], { configNotice: Notice });
    const ask = screen.getByTitle(/^Ask \(/);
    ask.focus();
    fireEvent.keyDown(ask, { key: 'Escape' });
    await settle();
    expect(noticeTitle()).not.toBeNull();
  });

  it.each<[string, FakeOutcome]>([
    ['null', ok(null)],
    ['with a failure', Fails],
    ['with something that is not a notice', ok({ reason: 5 })],
  ])('shows nothing when the host answers %s, and boots as usual', async (_, answer) => {
    await boot({ load_config: ok({ deployment_mode: 'cloud' }), take_config_notice: answer });
    expect(shownView()).toEqual(['SourcesView']);
    expect(noticeTitle()).toBeNull();
    expect(noticeRegion().textContent).toBe('');
  });
});

describe('keys', () => {
  const press = (init: KeyboardEventInit, target: Element = document.body) => act(() => void fireEvent.keyDown(target, init));
  const ctrl = (digit: number) => ({ key: String(digit), code: `Digit${digit}`, ctrlKey: true });

  it('Ctrl+1…5 open the sidebar views in order once onboarding is done', async () => {
    await boot({ load_config: ok(Onboarded) });
    const order: Array<[number, string]> = [[2, 'AskView'], [3, 'BriefingView'], [4, 'SourcesView'], [5, 'SettingsView'], [1, 'HomeView']];
    for (const [digit, view] of order) {
      await press(ctrl(digit));
      await settle();
      expect(shownView()).toEqual([view]);
    }
  });

  it('Ctrl+digits do nothing during onboarding', async () => {
    await boot({ load_config: ok({ deployment_mode: 'cloud' }) });
    await press(ctrl(5));
    await settle();
    expect(shownView()).toEqual(['SourcesView']);
  });

  it('Ctrl+K opens Ask with a request to focus its input, and each press makes a new one', async () => {
    await boot({ load_config: ok(Onboarded) });
    await press({ key: 'k', code: 'KeyK', ctrlKey: true });
    await settle();
    expect(shownView()).toEqual(['AskView']);
    const first = views.props.AskView.request;
    expect(first).toEqual({ seq: 1, question: null });
    views.props.AskView.onRequestHandled?.(first!.seq);
    await settle();
    expect(views.props.AskView.request).toBeNull();
    await press({ key: 'K', code: 'KeyK', ctrlKey: true });
    await settle();
    expect(views.props.AskView.request).toEqual({ seq: 2, question: null });
  });

  it('"/" opens Ask when no text field has the focus, and is typed when one has', async () => {
    await boot({ load_config: ok(Onboarded) });
    const field = document.createElement('input');
    document.body.append(field);
    field.focus();
    await press({ key: '/', code: 'Slash' }, field);
    await settle();
    expect(shownView()).toEqual(['HomeView']);
    field.blur();
    await press({ key: '/', code: 'Slash' });
    await settle();
    expect(shownView()).toEqual(['AskView']);
    field.remove();
  });

  it('leaves the keys to an open modal dialog', async () => {
    await boot({ load_config: ok(Onboarded) });
    const dialog = document.createElement('div');
    dialog.setAttribute('aria-modal', 'true');
    document.body.append(dialog);
    await press({ key: 'k', code: 'KeyK', ctrlKey: true });
    await press(ctrl(5));
    await settle();
    expect(shownView()).toEqual(['HomeView']);
    dialog.remove();
  });

  it('shows the keys in the sidebar tooltips', async () => {
    await boot({ load_config: ok(Onboarded) });
    const titles = [...sidebar()!.querySelectorAll('button')].map((button) => button.title);
    expect(titles).toEqual(['Home (Ctrl+1)', 'Ask (Ctrl+2, Ctrl+K or /)', 'Briefing (Ctrl+3)', 'Sources (Ctrl+4)', 'Settings (Ctrl+5)']);
  });
});

describe('ask requests from the host', () => {
  it('opens Ask with the question of a request that comes while the page runs', async () => {
    const host = await boot({ load_config: ok(Onboarded) });
    expect(host.listenerCount('quick-ask://ask')).toBe(1);
    await act(() => host.emit('quick-ask://ask', { question: ' What happened this week? ' }));
    await settle();
    expect(shownView()).toEqual(['AskView']);
    expect(views.props.AskView.request).toEqual({ seq: 1, question: 'What happened this week?' });
  });

  it('takes every request the host kept from before the page listened, oldest first, after the boot routing', async () => {
    const host = await boot({ load_config: ok(Onboarded) }, [], {
      keptAskRequests: [{ question: 'Which projects need attention?' }, { question: 'What happened this week?' }],
    });
    expect(host.callsOf('take_ask_request')).toHaveLength(3);
    expect(shownView()).toEqual(['AskView']);
    expect(views.props.AskView.request).toEqual({ seq: 1, question: 'Which projects need attention?' });
    expect(views.props.AskView.questionsWaiting).toBe(2);
    await act(() => views.props.AskView.onRequestHandled?.(1));
    expect(views.props.AskView.request).toEqual({ seq: 2, question: 'What happened this week?' });
    expect(views.props.AskView.questionsWaiting).toBe(1);
  });

  it('queues a burst of requests in the order they came: none is dropped', async () => {
    const host = await boot({ load_config: ok(Onboarded) });
    await act(() => {
      for (const question of ['One?', 'Two?', 'Three?']) host.emit('quick-ask://ask', { question });
    });
    await settle();
    const asked: (string | null)[] = [];
    while (views.props.AskView.request) {
      const { seq, question } = views.props.AskView.request;
      asked.push(question);
      await act(() => views.props.AskView.onRequestHandled?.(seq));
    }
    expect(asked).toEqual(['One?', 'Two?', 'Three?']);
  });

  it('asks the kept requests, those heard while they are taken and later ones in the order they came', async () => {
    const questions = Array.from({ length: 60 }, (_, n) => `Question ${n}?`);
    const host = await boot({ load_config: ok(Onboarded) }, ['take_ask_request'], {
      keptAskRequests: questions.slice(0, 20).map((question) => ({ question })),
    });
    // Each take waits for the test; a live request comes in beside every one of the first twenty.
    for (let n = 20; host.heldCount('take_ask_request') > 0; n += 1) {
      await act(() => {
        if (n < 40) host.emit('quick-ask://ask', { question: questions[n] });
        host.release('take_ask_request');
      });
      await settle();
    }
    await act(() => {
      for (const question of questions.slice(40)) host.emit('quick-ask://ask', { question });
    });
    await settle();
    const asked: (string | null)[] = [];
    while (views.props.AskView?.request) {
      const { seq, question } = views.props.AskView.request;
      asked.push(question);
      await act(() => views.props.AskView.onRequestHandled?.(seq));
    }
    expect(asked).toEqual(questions);
  });

  it('keeps a request heard while booting until the boot has routed', async () => {
    const host = await boot({}, ['load_config']);
    await act(() => host.emit('quick-ask://ask', null));
    host.release('load_config', ok(Onboarded));
    await settle();
    expect(shownView()).toEqual(['AskView']);
    expect(views.props.AskView.request).toEqual({ seq: 1, question: null });
  });

  it('changes nothing during onboarding', async () => {
    const host = await boot({ load_config: ok({ deployment_mode: 'cloud' }) }, [], { keptAskRequests: [{ question: 'Hi?' }] });
    expect(shownView()).toEqual(['SourcesView']);
    await act(() => host.emit('quick-ask://ask', { question: 'Hi?' }));
    await settle();
    expect(shownView()).toEqual(['SourcesView']);
  });
});
