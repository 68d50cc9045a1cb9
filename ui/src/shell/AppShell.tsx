import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { takeBootAnswer, type BootAnswers } from '../host/bootAnswers';
import { controlWindow, forgetStartPicture, readServiceAddress, resetConfig, saveConfig, setQuickAskShortcut, takeConfigNotice, type AskRequest, type ConfigNotice, type WindowAction } from '../host/door';
import { serviceAddress, tenantIdOf } from '../services/memoryService';
import type { IngestStatus } from '../services/readers';
import type { AskFocusRequest, ConfigObject, ConnectorStates, ViewId } from '../model';
import { GlobalStyle } from '../theme/GlobalStyle';
import { Palette } from '../theme/palette';
import { TextContrastContext } from '../theme/TextContrastContext';
import { LanguageChoiceContext } from '../texts/LanguageChoiceContext';
import { TextsContext } from '../texts/texts';
import { useFirstViewLanding } from './useFirstViewLanding';
import { useStartPicture } from './useStartPicture';
import { BootScreen } from './BootScreen';
import { ConfigNoticeCard } from './ConfigNoticeCard';
import { configText, mergeConfig } from './configUpdate';
import { isOnboardingView, routeFor } from './routing';
import { Sidebar, SidebarItems } from './Sidebar';
import { Titlebar } from './Titlebar';
import { useAskRequests } from './useAskRequests';
import { useHealthProbe } from './useHealthProbe';
import { documentTotalOf, useIngestStatus } from './useIngestStatus';
import { useQuickAskStatus } from './useQuickAskStatus';
import { useShellKeys } from './useShellKeys';
import { useShownLanguage } from './useShownLanguage';
import { useTextContrast } from './useTextContrast';
import { useBriefingNotice } from './useBriefingNotice';
import { useTrayListeners } from './useTrayListeners';
import { useWindowFrame } from './useWindowFrame';
import { ViewHost, type ShellActions } from './ViewHost';

/** The build's own version, shown until the host gives its own, and kept when it gives none. */
export const InitialAppVersion = __QUORIX_VERSION__;

// The window answers with its new frame as an event; a failed call changes nothing to show.
const windowAction = (action: WindowAction) => void controlWindow(action);

// The root of the document. It alone changes the view and loads, saves or
// resets the workspace record; the views report back through callbacks. Views
// call the host themselves for what is theirs (history, preferences, the
// folder picker, the login item…), through the door in host/ like the shell.
// Given the host's start-up answers (`boot`), its first render is the routed
// view; without them it shows the boot screen until its own boot has run.
export function AppShell({ boot = null }: { boot?: BootAnswers | null }) {
  const [view, setView] = useState<ViewId>(() => (boot ? routeFor(boot.record.config) : 'loading'));
  const [config, setConfig] = useState<ConfigObject | null>(boot?.record.config ?? null);
  // Why load_config failed, when it did: the shell then runs on an empty
  // configuration, which a save would write over the stored record.
  const [loadFailure, setLoadFailure] = useState<string | null>(boot?.record.loadFailure ?? null);
  // Without the host's version the label keeps the build's own.
  const [appVersion, setAppVersion] = useState(boot?.version.ok ? boot.version.value : InitialAppVersion);
  // Read once: the boot below runs only when the shell did not start on the answers.
  const startedOnAnswersRef = useRef(boot !== null);
  const [connectorStates, setConnectorStates] = useState<ConnectorStates>({});
  const [configNotice, setConfigNotice] = useState<ConfigNotice | null>(null);
  const dismissConfigNotice = useCallback(() => setConfigNotice(null), []);

  // Updates merge into the latest object, even when two follow each other
  // before a render.
  const configRef = useRef<ConfigObject | null>(config);
  const storeConfig = useCallback((next: ConfigObject) => {
    configRef.current = next;
    setConfig(next);
  }, []);

  const apiBase = serviceAddress(config?.api_url);
  const tenantId = tenantIdOf(config?.tenant_id);
  const startPreferences = boot?.preferences.ok ? boot.preferences.value : null;
  const language = useShownLanguage(boot && { desktop: boot.desktopLanguage, kept: startPreferences?.language ?? null });
  const health = useHealthProbe(apiBase, config, language.texts);
  const ingest = useIngestStatus(apiBase, config !== null);
  // The build polls faster than the shell; the total it hands on stands
  // until the shell's own poll brings its next record.
  const [handedOn, setHandedOn] = useState<{ count: number; over: IngestStatus | null } | null>(null);
  const ingestRef = useRef(ingest);
  useLayoutEffect(() => {
    ingestRef.current = ingest;
  }, [ingest]);
  const docCount = handedOn !== null && handedOn.over === ingest ? handedOn.count : documentTotalOf(ingest);
  const textContrast = useTextContrast(boot && { kept: startPreferences?.higher_contrast_text ?? null });
  const windowFrame = useWindowFrame();
  useTrayListeners(apiBase, tenantId, setView);
  useBriefingNotice(apiBase, tenantId, config?.onboarding_done === true, view === 'briefing');

  // Ask with the focus in its input, and a question to ask at once when one
  // is given: the keys, and the host's requests (`--ask`, the global
  // shortcut). Before onboarding is done nothing changes (the host has
  // brought the window forward); in the first question, only the focus moves.
  // In the order they came: questions that arrive while one is being
  // answered wait their turn, none is dropped.
  const [askRequests, setAskRequests] = useState<AskFocusRequest[]>([]);
  const askSeqRef = useRef(0);
  useFirstViewLanding(view);
  useStartPicture(view, health, ingest);
  const viewRef = useRef(view);
  useLayoutEffect(() => {
    viewRef.current = view;
  }, [view]);
  const openAsk = useCallback((request: AskRequest) => {
    const current = viewRef.current;
    const onboarded = configRef.current?.onboarding_done === true;
    if (current === 'loading' || (!onboarded && current !== 'firstAsk')) return;
    askSeqRef.current += 1;
    const next = { seq: askSeqRef.current, question: current === 'firstAsk' && !onboarded ? null : request.question };
    setAskRequests((waiting) => [...waiting, next]);
    if (current !== 'firstAsk') setView('ask');
  }, []);
  const askRequestHandled = useCallback((seq: number) => setAskRequests((waiting) => waiting.filter((request) => request.seq !== seq)), []);
  useAskRequests(config !== null && view !== 'loading', openAsk);
  const [quickAsk, setQuickAsk] = useQuickAskStatus();
  useShellKeys({
    openAsk: () => openAsk({ question: null }),
    openSidebarItem: (index) => {
      const current = viewRef.current;
      if (current === 'loading' || isOnboardingView(current)) return false;
      const item = SidebarItems[index];
      if (!item) return false;
      setView(item.id);
      return true;
    },
  });

  useEffect(() => {
    void (async () => {
      if (!startedOnAnswersRef.current) {
        // The answers asked at start when they are still on their way, else the host's.
        const [record, version] = await Promise.all([takeBootAnswer('record'), takeBootAnswer('version')]);
        if (version.ok) setAppVersion(version.value);
        if (record.loadFailure !== null) setLoadFailure(record.loadFailure);
        storeConfig(record.config);
        // Replaces any view a tray event chose meanwhile.
        setView(routeFor(record.config));
      }
      // Asked once the first screen is up, so the notice comes over it. The
      // host hands it out once; a failure to ask leaves nothing to show.
      const notice = await takeConfigNotice();
      if (notice.ok && notice.value !== null) setConfigNotice(notice.value);
    })();
  }, [storeConfig]);

  const actions = useMemo<ShellActions>(
    () => ({
      show: setView,
      updateConfig: async (fields) => {
        // A service address runs as the host reads it, which the save keeps;
        // one it cannot send is not saved, and the host's reason says why.
        const reading = typeof fields.api_url === 'string' ? await readServiceAddress(fields.api_url) : null;
        const merged = mergeConfig(configRef.current, reading?.ok ? { ...fields, api_url: reading.value } : fields);
        // Shown at once; a failed save leaves the change in the running
        // document and hands the reason to the caller.
        storeConfig(merged);
        if (reading && !reading.ok) return { config: merged, saved: { ok: false, error: language.texts.t('shell.addressUnusable', { reason: reading.error }) } };
        return { config: merged, saved: await saveConfig(merged) };
      },
      reset: async () => {
        const outcome = await resetConfig();
        // The last Home's picture shows the workspace just reset: it goes now, not at the next start.
        if (outcome.ok) void forgetStartPicture();
        // The running document is reset whatever the host answered.
        storeConfig({});
        setView('mode');
        return outcome;
      },
      setDocCount: (count) => {
        if (count !== null && count > 0) setHandedOn({ count, over: ingestRef.current });
      },
      setConnectorStates,
      setQuickAskKeys: async (keys) => {
        const outcome = await setQuickAskShortcut(keys);
        if (outcome.ok) setQuickAsk(outcome.value);
        return outcome;
      },
      currentConfig: () => configRef.current,
    }),
    [storeConfig, setQuickAsk, language.texts],
  );

  if (view === 'loading' || config === null) {
    return (
      <>
        <GlobalStyle />
        <BootScreen />
      </>
    );
  }

  return (
    <TextsContext.Provider value={language.texts}>
      <LanguageChoiceContext.Provider value={language.choice}>
        <TextContrastContext.Provider value={textContrast}>
          <GlobalStyle />
          <div
            style={{
              height: '100%',
              display: 'flex',
              flexDirection: 'column',
              background: Palette.bg0,
              fontFamily: Palette.sans,
              overflow: 'hidden',
            }}
          >
            <Titlebar
              workspaceName={configText(config, 'workspace_name')}
              health={health}
              appVersion={appVersion}
              frame={windowFrame}
              onWindowAction={windowAction}
            />
            <div style={{ flex: 1, minHeight: 0, display: 'flex', position: 'relative' }}>
              {/* First in the row, so Tab reaches the notice before the sidebar and the view. */}
              <ConfigNoticeCard notice={configNotice} onDismiss={dismissConfigNotice} />
              {!isOnboardingView(view) && <Sidebar current={view} onNavigate={setView} />}
              <main style={{ flex: 1, minWidth: 0, overflowY: 'auto', position: 'relative' }}>
                <ViewHost
                  view={view}
                  config={config}
                  apiBase={apiBase}
                  tenantId={tenantId}
                  health={health}
                  ingest={ingest}
                  docCount={docCount}
                  connectorStates={connectorStates}
                  loadFailure={loadFailure}
                  actions={actions}
                  askRequest={askRequests[0] ?? null}
                  askQuestionsWaiting={askRequests.filter((request) => request.question !== null).length}
                  onAskRequestHandled={askRequestHandled}
                  quickAsk={quickAsk}
                />
              </main>
            </div>
          </div>
        </TextContrastContext.Provider>
      </LanguageChoiceContext.Provider>
    </TextsContext.Provider>
  );
}
