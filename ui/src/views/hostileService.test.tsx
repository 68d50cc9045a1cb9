// Every memory-service request that a view makes (Home's ingest status is the
// shell's: shell/useIngestStatus.test.tsx), against the fake memory
// service on loopback failing it in each way a real service can: each ends in
// the view's own fallback, no later than the view's own time-out, the view
// still takes input afterwards, and no promise rejection is left unhandled.
// The requests go through the fake host to its stand-in for the host's side,
// which keeps the time-out; both it and the fake service run in this process
// on the views' fake clock, so a time-out costs no real time; only real I/O
// is waited for. The request
// functions are spied on, not replaced: the real requests go out, and the
// spies tell when each has ended and that it ended with a value.
// Then replies that arrive whole but hold odd values: each view shows what
// the service reported and nothing it did not, as absent ("—") or unknown.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type EndpointOverride, type FakeMemoryService } from '../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../tests/fakeHost.mjs';
import { forwardExchange } from '../../tests/forwardExchange.mjs';
import { streamForwarder } from '../../tests/forwardStream.mjs';
import { collectUnhandledRejections, type UnhandledRejections } from '../../tests/unhandledRejections';
import {
  askMemory,
  getAuthUrl,
  getConnectorStatus,
  getIngestStatus,
  getLatestBriefing,
  getServiceVersion,
  removeConnector,
  syncConnector,
} from '../services/memoryService';
import { HttpStreamEvent } from '../host/door';
import { ProviderTimeoutMs } from '../services/provider';
import { streamProvider } from '../services/providerStream';
import { readConnectorStatus, readIngestStatus } from '../services/readers';
import { Palette } from '../theme/palette';
import { ServiceTimeoutMs } from './ask/askSession';
import { AskView } from './ask/AskView';
import { BriefingTimeoutMs } from './briefing/useLatestBriefing';
import { BriefingView } from './briefing/BriefingView';
import { HomeView } from './home/HomeView';
import { BuildMemoryView } from './onboarding/BuildMemoryView';
import { BuildStages, HandOffMs } from './onboarding/BuildStages';
import { SourcesView } from './sources/SourcesView';
import { advance } from '../../tests/testClock';
import { PollMs, StatusTimeoutMs } from './sources/useConnectorPoll';
import { BuildIngestTimeoutMs, IngestPollMs } from './onboarding/useServiceReport';
import { AuthUrlTimeoutMs } from './sources/useSources';
import { SettingsView } from './settings/SettingsView';
import { ServiceAddressCheckTimeoutMs } from './settings/useServiceAddressCheck';
import { CheckTimeoutMs } from './settings/useSourceChecks';
import type { ConnectorStates } from '../model';

vi.mock('../services/memoryService', { spy: true });
vi.mock('../services/providerStream', { spy: true });
const actualProviderStream = await vi.importActual<typeof import('../services/providerStream')>('../services/providerStream');

type Request = (...args: never[]) => Promise<unknown>;
const Requests: Request[] = [
  askMemory,
  streamProvider,
  getAuthUrl,
  getConnectorStatus,
  getIngestStatus,
  getLatestBriefing,
  getServiceVersion,
  removeConnector,
  syncConnector,
];

// One byte every 5 s: slower than any caller's time-out for any body, and
// than the longest wait below for the requests that have none.
const DripMs = 5_000;
// How long a request without a time-out is watched waiting.
const LongWaitMs = 60_000;
const StepMs = 250;
const TurnsPerStep = 4;

interface Hostility {
  name: string;
  override: EndpointOverride;
  /** The reply never completes: a caller that reads it ends only by its time-out. */
  late: boolean;
  /**
   * The same trouble on a provider's streamed reply, where the fake service
   * streams its own way: cut after a few pieces, or a piece every 5 s, both
   * before the first word.
   */
  streamed?: EndpointOverride;
}

const Hostilities: Hostility[] = [
  { name: 'status 503', override: { status: 503 }, late: false },
  { name: 'silence', override: { delayMs: 'never' }, late: true },
  { name: 'a reset before the reply', override: { reset: 'before-reply' }, late: false },
  { name: 'a reset mid-reply', override: { reset: 'mid-reply' }, streamed: { streamCutAfter: 4 }, late: false },
  { name: 'a body that is not JSON', override: { rawBody: '<html><h1>502 Bad Gateway</h1></html>', contentType: 'text/html' }, late: false },
  { name: 'a drip-fed body', override: { dripMs: DripMs }, streamed: { streamPieceMs: DripMs }, late: true },
];

let fake: FakeMemoryService;
let host: FakeHost;
let rejections: UnhandledRejections;

beforeAll(async () => {
  // The demo data answers every request, so each trouble is the override's alone.
  fake = await startFakeMemoryService({ demo: true });
  // The AI provider's stand-in answers on the same loopback service.
  vi.mocked(streamProvider).mockImplementation((input, options) => actualProviderStream.streamProvider(input, { ...options, base: fake.url }));
});
afterAll(() => fake.close());
beforeEach(() => {
  fake.control.reset();
  vi.clearAllMocks();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  host = installFakeHost({ answers: { open_oauth: { value: null } } });
  window.__fakeHostForward = forwardExchange;
  const streams = streamForwarder({ emit: (piece) => host.emit(HttpStreamEvent, piece) });
  window.__fakeHostStream = streams.stream;
  window.__fakeHostStreamStop = streams.stop;
  rejections = collectUnhandledRejections();
});
afterEach(() => {
  cleanup();
  host.uninstall();
  vi.useRealTimers();
  rejections.stop();
});

// --- Driving the clock ------------------------------------------------------

const node = globalThis as unknown as { setImmediate: (callback: () => void) => unknown };
const turn = () => act(() => new Promise<void>((resolve) => node.setImmediate(resolve)));

/** Lets real I/O run and moves the fake clock on in steps until `done` holds; returns the fake time that passed. */
async function until(done: () => boolean, withinMs: number, what: string): Promise<number> {
  let passed = 0;
  for (;;) {
    for (let count = 0; count < TurnsPerStep; count += 1) {
      await turn();
      if (done()) return passed;
    }
    if (passed >= withinMs) throw new Error(`${what}: not within ${withinMs} ms`);
    await advance(StepMs);
    passed += StepMs;
  }
}

async function passTime(ms: number): Promise<void> {
  for (let passed = 0; passed < ms; passed += StepMs) {
    await turn();
    await advance(StepMs);
  }
}

const outcomes = (request: Request) => vi.mocked(request).mock.settledResults;
const callsOf = (request: Request) => vi.mocked(request).mock.calls.length;
const ended = (request: Request, nth: number) => (outcomes(request)[nth]?.type ?? 'incomplete') !== 'incomplete';

/**
 * Waits for the view's nth call of `request` and for its end: at once when
 * the service refuses or breaks the reply, at the caller's own time-out when
 * the reply never completes.
 */
async function endsInTime(request: Request, nth: number, timeoutMs: number, hostility: Hostility): Promise<void> {
  await until(() => callsOf(request) > nth, timeoutMs, `call ${nth + 1} of ${request.name}`);
  const passed = await until(() => ended(request, nth), timeoutMs + StepMs, `the end of ${request.name}`);
  if (hostility.late) expect(passed).toBeGreaterThanOrEqual(timeoutMs - StepMs);
  else expect(passed).toBeLessThan(timeoutMs);
}

const shows = (text: string | RegExp) => () => screen.queryByText(text) !== null;

// --- Memory build -----------------------------------------------------------

const BuildMs = BuildStages.reduce((sum, stage) => sum + stage.durationMs, 0) + HandOffMs;
// Each stage's timer is set by an effect, which runs only once a step of the clock is over.
const BuildSlackMs = (BuildStages.length + 1) * StepMs;

async function buildIngestStatus(hostility: Hostility) {
  const onDone = vi.fn();
  fake.control.set('ingestStatus', hostility.override);
  render(<BuildMemoryView apiBase={fake.url} connectors={['google drive']} onDone={onDone} />);
  await endsInTime(getIngestStatus, 0, BuildIngestTimeoutMs, hostility);
  // The walk-through runs on, and the hand-off comes on time without a count.
  await until(() => onDone.mock.calls.length > 0, BuildMs + BuildSlackMs, 'the hand-off');
  expect(onDone.mock.calls).toEqual([[undefined]]);
  // Nothing was heard, so nothing is claimed; a service that ran out of time is only called slow.
  const [heading, items] = hostility.late ? ['Your memory service is slow to answer.', 'Slow to answer'] : ["Your memory service isn't answering.", 'No answer yet'];
  expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(heading);
  expect(document.querySelector('[data-build-items]')!.textContent).toBe(items);
  expect(screen.getByRole('progressbar', { name: 'Memory build' }).getAttribute('aria-valuenow')).toBeNull();
  // It asked every 5 s throughout.
  expect(callsOf(getIngestStatus)).toBe(Math.floor(BuildMs / IngestPollMs) + 1);
}

// --- Ask --------------------------------------------------------------------

const Question = 'What happened this week?';
const AnthropicKey = 'sk-ant-test';

function showAsk(anthropicKey: string) {
  render(
    <AskView
      apiBase={fake.url}
      tenantId="t-1"
      provider={{ provider: 'anthropic', key: anthropicKey }}
      docCount={431}
      workspaceName="Acme"
      connectors={['google_drive', 'gmail']}
      onOpenSettings={() => {}}
      onOpenBriefing={() => Promise.resolve()}
    />,
  );
}

function typeQuestion(question: string) {
  const input = screen.getByRole<HTMLInputElement>('textbox', { name: 'Ask Quorix' });
  expect(input.disabled).toBe(false);
  fireEvent.input(input, { target: { value: question } });
  fireEvent.keyDown(input, { key: 'Enter' });
}

// The thread's latest answer: a new question is answered below the ones before.
const latest = (selector: string) => [...document.querySelectorAll(selector)].at(-1) ?? null;
const answerOrigin = () => latest('[data-answer-origin]')?.getAttribute('data-answer-origin') ?? null;
const noticeCard = (name: string) => document.querySelector<HTMLElement>(`[data-card="${name}"]`);

async function answeredByMemory(ask: () => void) {
  ask();
  await until(() => answerOrigin() === 'memory', ServiceTimeoutMs, 'the memory answer');
  expect(latest('[data-question-echo]')!.textContent).toBe(Question);
}

async function askWithoutKey(hostility: Hostility) {
  showAsk('');
  fake.control.set('ask', hostility.override);
  typeQuestion(Question);
  await endsInTime(askMemory, 0, ServiceTimeoutMs, hostility);
  await until(() => noticeCard('nokey') !== null, StepMs, 'the key card');
  expect(within(noticeCard('nokey')!).getByRole('heading').textContent).toBe('One step left — connect your AI');
  expect(callsOf(streamProvider)).toBe(0);
  expect(document.querySelector('[data-turn-key]')).toBeNull();
  // "Try again" asks the whole way again, and the service answers now.
  fake.control.clear('ask');
  await answeredByMemory(() => fireEvent.click(within(noticeCard('nokey')!).getByRole('button', { name: 'Try again' })));
}

async function askWithKey(hostility: Hostility) {
  showAsk(AnthropicKey);
  fake.control.set('ask', hostility.override);
  typeQuestion(Question);
  await endsInTime(askMemory, 0, ServiceTimeoutMs, hostility);
  // Written out whole: the card being written has gone, and nothing marks the answer cut short.
  await until(() => answerOrigin() === 'provider' && document.querySelector('[data-streaming-answer]') === null, ProviderTimeoutMs, "the provider's answer");
  expect(latest('[data-answer-text]')!.textContent).toContain(Question);
  expect(document.querySelector('[data-ending]')).toBeNull();
  // A new question goes to the service first again.
  fake.control.clear('ask');
  await answeredByMemory(() => typeQuestion(Question));
}

/** Why the provider gave no answer, as the offline card says it for each trouble. */
const ProviderFailureWords: Record<string, string> = {
  'status 503': 'your AI provider is overloaded or unavailable (HTTP 503)',
  silence: 'your AI provider did not answer within 25 seconds',
  'a reset before the reply': 'your AI provider could not be reached',
  'a reset mid-reply': "your AI provider's reply could not be read as an answer",
  'a body that is not JSON': "your AI provider's reply could not be read as an answer",
  'a drip-fed body': 'your AI provider did not answer within 25 seconds',
};

async function askProviderFallback(hostility: Hostility) {
  showAsk(AnthropicKey);
  fake.control.set('ask', { status: 503 });
  fake.control.set('providerMessages', hostility.streamed ?? hostility.override);
  typeQuestion(Question);
  await endsInTime(streamProvider, 0, ProviderTimeoutMs, hostility);
  await until(() => noticeCard('offline') !== null, StepMs, 'the offline card');
  const card = noticeCard('offline')!;
  expect(within(card).getByRole('heading').textContent).toBe("Quorix can't reach your memory service");
  expect(card.querySelector('[data-service-address]')!.textContent).toBe(fake.url);
  expect(card.textContent).toContain(`Your AI provider gave no answer either: ${ProviderFailureWords[hostility.name]}.`);
  expect(document.querySelector('[data-turn-key]')).toBeNull();
  fake.control.clear('ask');
  fake.control.clear('providerMessages');
  await answeredByMemory(() => fireEvent.click(within(card).getByRole('button', { name: 'Try again' })));
}

// --- Briefing ---------------------------------------------------------------

const briefingMeta = () => document.querySelector('[data-meta]')!.textContent;

async function briefingLatest(hostility: Hostility) {
  const onAsk = vi.fn(() => Promise.resolve());
  fake.control.set('latestBriefing', hostility.override);
  const view = render(<BriefingView apiBase={fake.url} tenantId="t-1" workspaceName="Acme" onAsk={onAsk} />);
  await endsInTime(getLatestBriefing, 0, BriefingTimeoutMs, hostility);
  expect(briefingMeta()).toBe('Acme · 247 sources · Confidence 91% · Freshness 97% · sample data');
  expect(screen.getAllByRole('tab').map((tab) => tab.textContent)).toEqual(['What happened4', 'Needs attention4', 'Risks2', 'Decisions pending3']);
  fireEvent.click(screen.getByRole('tab', { name: /Risks/ }));
  expect(screen.getByRole('tab', { name: /Risks/ }).getAttribute('aria-selected')).toBe('true');
  fireEvent.click(screen.getByRole('button', { name: 'Ask about anything here' }));
  expect(onAsk).toHaveBeenCalledTimes(1);
  // Another tenant is asked again, and the service's briefing replaces the sample.
  fake.control.clear('latestBriefing');
  view.rerender(<BriefingView apiBase={fake.url} tenantId="t-2" workspaceName="Acme" onAsk={onAsk} />);
  await until(() => !briefingMeta().includes('sample data'), BriefingTimeoutMs, 'the service briefing');
}

// --- Sources ----------------------------------------------------------------

function showSources() {
  const reports: ConnectorStates[] = [];
  render(<SourcesView apiBase={fake.url} tenantId="t-1" embedded onStateChange={(states) => reports.push(states)} onContinue={() => {}} onSkip={() => {}} />);
  return reports;
}

const sourceCard = (id: string) => document.querySelector<HTMLElement>(`li[data-source="${id}"]`)!;
const cardStatus = (id: string) => ['Needs attention', 'Connected', 'Not connected', 'Unknown'].find((text) => within(sourceCard(id)).queryByText(text) !== null);
const unaskedNote = (id: string) => sourceCard(id).querySelector('[data-unasked]')?.textContent ?? null;
const cardButton = (id: string, name: string | RegExp) => within(sourceCard(id)).getByRole('button', { name });
const toast = () => document.querySelector('[data-toast]')!.textContent;

async function sourcesOpened(reports: ConnectorStates[]) {
  await until(() => reports.length > 0, StatusTimeoutMs, 'the first poll');
  expect([cardStatus('google_drive'), cardStatus('gmail')]).toEqual(['Connected', 'Connected']);
}

async function sourcesStatus(hostility: Hostility) {
  const reports = showSources();
  fake.control.set('connectorStatus', hostility.override);
  await endsInTime(getConnectorStatus, 1, StatusTimeoutMs, hostility);
  await until(() => reports.length === 1, StepMs, 'the report');
  // No answer brings no record: a source never heard of is unknown, and says why.
  expect(reports[0]).toEqual({});
  expect([cardStatus('google_drive'), cardStatus('gmail')]).toEqual(['Unknown', 'Unknown']);
  expect(unaskedNote('gmail')).toMatch(/^Couldn't ask the memory service — .+\.$/);
  expect(within(sourceCard('gmail')).queryByRole('button', { name: 'Connect' })).toBeNull();
  expect(toast()).toBe('');

  // The next poll brings the records; the failure of the one after keeps them.
  fake.control.clear('connectorStatus');
  await until(() => reports.length === 2, PollMs + StepMs, 'the next poll');
  expect([cardStatus('google_drive'), cardStatus('gmail')]).toEqual(['Connected', 'Connected']);
  fake.control.set('connectorStatus', hostility.override);
  await until(() => reports.length === 3, PollMs + StatusTimeoutMs + StepMs, 'the poll after');
  expect(reports[2]).toMatchObject({ google_drive: { connected: true }, gmail: { connected: true } });
  expect([cardStatus('google_drive'), cardStatus('gmail')]).toEqual(['Connected', 'Connected']);
  expect(unaskedNote('gmail')).toMatch(/^Couldn't ask the memory service — .+\. Showing the last known state\.$/);
  expect(toast()).toBe('');
}

async function sourcesSignIn(hostility: Hostility) {
  fake.control.setConnector('gmail', { connected: false });
  const reports = showSources();
  await until(() => reports.length > 0, StatusTimeoutMs, 'the first poll');
  fake.control.set('authUrl', hostility.override);
  fireEvent.click(cardButton('gmail', 'Connect'));
  await endsInTime(getAuthUrl, 0, AuthUrlTimeoutMs, hostility);
  await until(shows("Couldn't start the connection — is the memory service running?"), StepMs, 'the toast');
  expect(toast()).toBe("✗Couldn't start the connection — is the memory service running?");
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(host.callsOf('open_oauth')).toEqual([]);
  fake.control.clear('authUrl');
  fireEvent.click(cardButton('gmail', 'Connect'));
  await until(() => screen.queryByRole('dialog', { name: 'Authorizing Gmail' }) !== null, AuthUrlTimeoutMs, 'the sign-in dialog');
}

async function sourcesSync(hostility: Hostility) {
  const reports = showSources();
  await sourcesOpened(reports);
  fake.control.set('sync', hostility.override);
  fireEvent.click(cardButton('gmail', '↻ Sync now'));
  if (hostility.late) {
    // No time-out: the sync waits as long as the service does, and the rest of the view goes on.
    await passTime(LongWaitMs);
    expect(ended(syncConnector, 0)).toBe(false);
    expect(cardButton('gmail', 'Syncing…')).toHaveProperty('disabled', true);
    expect(toast()).toBe('');
    fireEvent.click(cardButton('google_drive', 'Disconnect'));
    await until(shows('Google Drive disconnected'), StepMs, 'the other card');
    return;
  }
  await until(() => ended(syncConnector, 0), StepMs, 'the sync');
  const result = outcomes(syncConnector)[0].value as Awaited<ReturnType<typeof syncConnector>>;
  const reason = result.kind === 'status' ? result.detail : result.kind === 'failure' ? result.message || 'Sync failed' : null;
  expect([result.kind, reason]).toEqual(hostility.name === 'status 503' ? ['status', 'Fake failure 503'] : ['failure', expect.any(String)]);
  await until(() => toast() === `✗${reason}`, StepMs, 'the toast');
  // The marker is cleared, and the same button syncs again.
  fake.control.clear('sync');
  fireEvent.click(cardButton('gmail', '↻ Sync now'));
  await until(() => /^✓Sync complete — \d+ documents updated$/.test(toast()), StepMs * 4, 'the sync');
}

async function sourcesRemoval(hostility: Hostility) {
  const reports = showSources();
  await sourcesOpened(reports);
  fake.control.set('removal', hostility.override);
  fireEvent.click(cardButton('gmail', 'Disconnect'));
  if (hostility.name === 'silence') {
    // No time-out: the removal waits, and the rest of the view goes on.
    await passTime(LongWaitMs);
    expect(ended(removeConnector, 0)).toBe(false);
    expect(cardStatus('gmail')).toBe('Connected');
    expect(toast()).toBe('');
    fireEvent.click(cardButton('google_drive', '↻ Sync now'));
    await until(() => toast().startsWith('✓Sync complete'), StepMs * 4, 'the other card');
    return;
  }
  await until(() => ended(removeConnector, 0), StepMs, 'the removal');
  if (hostility.name === 'a reset before the reply') {
    // Only the network fails a removal: the source stays connected and can be removed again.
    await until(() => toast() === '✗Disconnect failed', StepMs, 'the toast');
    expect(cardStatus('gmail')).toBe('Connected');
    fake.control.clear('removal');
    fireEvent.click(cardButton('gmail', 'Disconnect'));
  }
  // Any reply counts as done, whatever its status or body (which is not read).
  await until(() => toast() === '✓Gmail disconnected', StepMs, 'the toast');
  expect(cardStatus('gmail')).toBe('Not connected');
  expect(cardButton('gmail', 'Connect')).toBeTruthy();
}

// --- Settings ---------------------------------------------------------------

const testResult = () => document.querySelector<HTMLElement>('[data-tone]');

function showSettings() {
  render(
    <SettingsView
      config={{ api_url: fake.url }}
      apiBase={fake.url}
      tenantId="t-1"
      connectorStates={{}}
      loadFailure={null}
      onSave={(config) => Promise.resolve({ config, saved: { ok: true, value: null } })}
      onManageConnectors={() => {}}
      onReset={() => Promise.resolve({ ok: true, value: null })}
    />,
  );
}

const rowStatus = (label: string) =>
  [...document.querySelectorAll('li')].find((row) => row.textContent.startsWith(label))?.querySelector('[data-row-status]')?.textContent;

async function settingsSourceRows(hostility: Hostility) {
  fake.control.set('connectorStatus', hostility.override);
  showSettings();
  expect([rowStatus('Google Drive'), rowStatus('Gmail')]).toEqual(['Checking…', 'Checking…']);
  await endsInTime(getConnectorStatus, 1, CheckTimeoutMs, hostility);
  await until(() => rowStatus('Google Drive') !== 'Checking…' && rowStatus('Gmail') !== 'Checking…', StepMs, 'both rows');
  // No answer is no word on the source: nothing is said, not "Not connected".
  expect([rowStatus('Google Drive'), rowStatus('Gmail')]).toEqual(['—', '—']);
  fireEvent.click(screen.getByRole('button', { name: 'Reveal keys' }));
  expect(screen.getByRole('button', { name: 'Hide keys' })).toBeTruthy();
}

async function settingsTest(hostility: Hostility) {
  showSettings();
  fake.control.set('health', hostility.override);
  const test = screen.getByRole('button', { name: 'Test' });
  fireEvent.click(test);
  await endsInTime(getServiceVersion, 0, ServiceAddressCheckTimeoutMs, hostility);
  await until(() => testResult() !== null, StepMs, 'the result line');
  const expected = hostility.name === 'status 503' ? 'Service responded with 503' : "Couldn't reach this address. Is the service running?";
  expect([testResult()!.dataset.tone, testResult()!.textContent]).toEqual(['error', expected]);
  expect(test.getAttribute('aria-busy')).toBe('false');
  fake.control.clear('health');
  fireEvent.click(test);
  await until(() => testResult()?.dataset.tone === 'ok', ServiceAddressCheckTimeoutMs, 'the next test');
  expect(testResult()!.textContent).toBe('Connected — service 0.9.0-fake');
}

// --- The table ----------------------------------------------------------------

interface ViewRequest {
  view: string;
  request: string;
  /** What the view shows for this trouble, as the test's name says it. */
  fallback: (hostility: Hostility) => string;
  run: (hostility: Hostility) => Promise<void>;
}

const ViewRequests: ViewRequest[] = [
  { view: 'Memory build', request: 'ingest status', fallback: () => 'the walk-through runs on, claims nothing and hands off no count', run: buildIngestStatus },
  { view: 'Ask', request: 'ask, no key', fallback: () => 'the key card', run: askWithoutKey },
  { view: 'Ask', request: 'ask, with a key', fallback: () => "the provider's answer", run: askWithKey },
  { view: 'Ask', request: 'provider fallback', fallback: () => 'the offline card saying why', run: askProviderFallback },
  { view: 'Briefing', request: 'latest briefing', fallback: () => 'the sample, marked', run: briefingLatest },
  { view: 'Sources', request: 'connector status', fallback: () => 'unknown, then the last record kept, saying why', run: sourcesStatus },
  { view: 'Sources', request: 'sign-in address', fallback: () => 'the error toast', run: sourcesSignIn },
  {
    view: 'Sources',
    request: 'sync',
    fallback: (hostility) => (hostility.late ? 'waits, the rest of the view goes on' : 'an error toast with the reason'),
    run: sourcesSync,
  },
  {
    view: 'Sources',
    request: 'removal',
    fallback: ({ name }) =>
      name === 'silence' ? 'waits, the rest of the view goes on' : name === 'a reset before the reply' ? 'the error toast, still connected' : 'disconnected',
    run: sourcesRemoval,
  },
  { view: 'Settings', request: 'service test', fallback: () => 'the error line', run: settingsTest },
  { view: 'Settings', request: 'connector status', fallback: () => 'the rows say nothing ("—")', run: settingsSourceRows },
];

const Rows = ViewRequests.flatMap((viewRequest) =>
  Hostilities.map((hostility) => ({ ...viewRequest, hostility: hostility.name, expected: viewRequest.fallback(hostility), given: hostility })),
);

it.each(Rows)('$view, $request, $hostility: $expected', async ({ run, given }) => {
  await run(given);
  await turn();
  // Every request came back as a value, and nothing was left to reject unseen.
  const thrown = Requests.flatMap((request) => outcomes(request).filter((outcome) => outcome.type === 'rejected'));
  expect(thrown).toEqual([]);
  expect(rejections.reasons).toEqual([]);
});

// --- Odd values in a whole reply ---------------------------------------------

const HugeCount = '9'.repeat(310);

/** An object nested 200,000 levels deep, built by a loop: JSON.parse of such text overflows the stack in some engines. */
function deepValue(): unknown {
  let value: unknown = 1;
  for (let level = 0; level < 200_000; level += 1) value = { a: value };
  return value;
}

async function sourcesDeepError() {
  // The host refuses a reply nested this deep before the page sees it, and
  // the fake host's JSON copy of an answer overflows on it; so the view is
  // handed the reader's record of it, read as a request reads its reply.
  const deepReply = { connected: true, is_active: true, consecutive_errors: 1, last_error: deepValue() };
  const actual = await vi.importActual<typeof import('../services/memoryService')>('../services/memoryService');
  vi.mocked(getConnectorStatus).mockImplementation(async (target, slug, options) =>
    slug === 'google-drive' ? { kind: 'ok', status: 200, value: readConnectorStatus(deepReply) } : actual.getConnectorStatus(target, slug, options),
  );
  try {
    const reports = showSources();
    await until(() => reports.length > 0, StatusTimeoutMs, 'the first poll');
    // Connected with an error, as sent, rather than "Not connected".
    expect([cardStatus('google_drive'), cardStatus('gmail')]).toEqual(['Needs attention', 'Connected']);
    expect(sourceCard('google_drive').textContent).toContain('⚠ {"a":{"a":{"a":{"a":{…}}}}}');
  } finally {
    vi.mocked(getConnectorStatus).mockImplementation(actual.getConnectorStatus);
  }
}

function showHome(reply: object) {
  render(<HomeView ingest={readIngestStatus(reply)} workspaceName="" health={{ status: 'ok', latency: 12 }} onAsk={() => {}} onBriefing={() => {}} />);
}

const homeTiles = () => ['Documents', 'Freshness', 'Sources'].map((label) => document.querySelector(`[data-stat="${label}"] [data-stat-value]`)!.textContent);
const homeRows = () =>
  [...document.querySelectorAll<HTMLElement>('[data-source]')].map((row) => [row.textContent, (row.lastElementChild as HTMLElement).style.color]);
const Grey = Palette.ink3;

async function homePhases() {
  showHome({
    connectors: [
      { source_system: 'google_drive', phase: 'failed' },
      { source_system: 'gmail', phase: '\u202Efailed' },
      { source_system: 'local_folders', phase: 'idle' },
      { source_system: 'slack', phase: 'live' },
      { source_system: 'a_source_nobody_listed', phase: 'live' },
    ],
  });
  expect(homeRows()).toEqual([
    ['Google Drivefailed', Palette.ink2],
    ['GmailUnknown', Palette.ink2],
    ['Local FoldersLive', 'rgb(0, 223, 162)'],
  ]);
  expect(homeTiles()[2]).toBe('1');
  await Promise.resolve();
}

async function homeFigures() {
  showHome({ knowledge_base: { total_documents: -1e308, total_chunks: 200, outdated_chunks: -100 } });
  expect(homeTiles()).toEqual(['—', '—', '—']);
  expect(document.querySelector('[data-meta]')!.textContent).toBe('— documents remembered');
  expect((document.querySelector('[data-stat="Freshness"] [data-accent]') as HTMLElement).style.background).toContain(Grey);
  cleanup();
  showHome(JSON.parse(`{"knowledge_base":{"total_documents":${HugeCount},"total_chunks":1e400,"outdated_chunks":0}}`) as object);
  expect(homeTiles()).toEqual(['—', '—', '—']);
  cleanup();
  // The largest exact count is shown whole, grouped, and drawn smaller to stay in its tile.
  showHome({ knowledge_base: { total_documents: Number.MAX_SAFE_INTEGER } });
  const documents = document.querySelector<HTMLElement>('[data-stat="Documents"] [data-stat-value]')!;
  expect(documents.textContent).toBe(new Intl.NumberFormat().format(Number.MAX_SAFE_INTEGER));
  expect(parseFloat(documents.style.fontSize)).toBeLessThan(24);
  await Promise.resolve();
}

async function askOddScores() {
  showAsk('');
  fake.control.set('ask', { rawBody: '{"answer":"Phoenix is late.","confidence":1e308,"freshness_score":-5,"access_level":"Manager"}', contentType: 'application/json' });
  typeQuestion(Question);
  await until(() => answerOrigin() === 'memory', ServiceTimeoutMs, 'the memory answer');
  expect(document.querySelectorAll('[data-meter]')).toHaveLength(0);
  fake.control.set('ask', { rawBody: '{"answer":"Phoenix is late.","confidence":1e400,"freshness_score":0.97}', contentType: 'application/json' });
  typeQuestion(Question);
  await until(() => document.querySelectorAll('[data-meter]').length > 0, ServiceTimeoutMs, 'the second answer');
  expect([...document.querySelectorAll('[data-meter]')].map((meter) => meter.textContent)).toEqual(['Freshness97%']);
}

async function briefingOddFigures() {
  fake.control.set('latestBriefing', { body: { sections: { risks: ['Steel late.'] }, confidence: 1e307, freshness_score: -5, source_count: -1e308 } });
  render(<BriefingView apiBase={fake.url} tenantId="t-1" workspaceName="Acme" onAsk={() => Promise.resolve()} />);
  await until(() => !briefingMeta().includes('sample data'), BriefingTimeoutMs, 'the service briefing');
  expect(briefingMeta()).toBe('Acme');
}

async function buildOddCount() {
  const onDone = vi.fn();
  fake.control.set('ingestStatus', { rawBody: `{"knowledge_base":{"total_documents":-1e308},"connectors":[{"source_system":"gmail","phase":"syncing"}]}`, contentType: 'application/json' });
  render(<BuildMemoryView apiBase={fake.url} connectors={['gmail']} onDone={onDone} />);
  await until(() => onDone.mock.calls.length > 0, BuildMs + BuildSlackMs, 'the hand-off');
  expect(document.querySelector('[data-build-items]')!.textContent).toBe('— documents');
  expect(onDone.mock.calls).toEqual([[undefined]]);
}

const OddReplies: Array<{ view: string; reply: string; expected: string; run: () => Promise<void> }> = [
  { view: 'Sources', reply: 'a last_error nested 200,000 levels', expected: 'connected with the error as short text', run: sourcesDeepError },
  { view: 'Home', reply: 'unknown phases and unlisted sources', expected: "the service's word or Unknown, neutral, and not counted", run: homePhases },
  { view: 'Home', reply: 'negative, infinite and 310-digit counts', expected: '"—", and the largest exact count in full', run: homeFigures },
  { view: 'Ask', reply: 'scores of 1e308, -5 and Infinity', expected: 'no meter for them', run: askOddScores },
  { view: 'Briefing', reply: 'fractions outside 0 to 1 and a negative source count', expected: 'no figure for them', run: briefingOddFigures },
  { view: 'Memory build', reply: 'a negative document total', expected: 'no count shown or handed on', run: buildOddCount },
];

it.each(OddReplies)('$view, $reply: $expected', async ({ run }) => {
  await run();
  await turn();
  const thrown = Requests.flatMap((request) => outcomes(request).filter((outcome) => outcome.type === 'rejected'));
  expect(thrown).toEqual([]);
  expect(rejections.reasons).toEqual([]);
});
