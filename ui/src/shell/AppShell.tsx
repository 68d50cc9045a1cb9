import { useCallback, useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { serviceAddress, tenantIdOf } from '../api';
import type { Bridge } from '../bridge/loadBridge';
import { GlobalStyle } from '../theme/GlobalStyle';
import { Palette } from '../theme/palette';
import { BootScreen } from './BootScreen';
import { configText, loadedConfigOf, mergeConfig } from './configUpdate';
import { isOnboardingView, routeFor } from './routing';
import { Sidebar } from './Sidebar';
import { Titlebar } from './Titlebar';
import type { ConfigObject, ConnectorStates, ViewId } from './types';
import { useHealthProbe } from './useHealthProbe';
import { useTrayListeners } from './useTrayListeners';
import { ViewHost, type ShellActions } from './ViewHost';

export const InitialAppVersion = '0.2.0';
export const InitialDocCount = 247;

interface AppShellProps {
  bridge: Bridge;
}

// The root of the document. It alone talks to the host, changes the view and
// saves or resets the configuration; the views report back through callbacks.
export function AppShell({ bridge }: AppShellProps) {
  const [view, setView] = useState<ViewId>('loading');
  const [config, setConfig] = useState<ConfigObject | null>(null);
  const [appVersion, setAppVersion] = useState(InitialAppVersion);
  const [docCount, setDocCount] = useState(InitialDocCount);
  const [connectorStates, setConnectorStates] = useState<ConnectorStates>({});

  // Updates merge into the latest object, even when two follow each other
  // before a render.
  const configRef = useRef<ConfigObject | null>(null);
  const storeConfig = useCallback((next: ConfigObject) => {
    configRef.current = next;
    setConfig(next);
  }, []);

  const apiBase = serviceAddress(config?.api_url);
  const tenantId = tenantIdOf(config?.tenant_id);
  const health = useHealthProbe(apiBase, config);
  useTrayListeners(bridge.listen, apiBase, tenantId, setView);

  useEffect(() => {
    void (async () => {
      let loaded: unknown = null;
      try {
        loaded = await bridge.invoke('load_config');
      } catch {
        // An empty configuration: the mode chooser opens.
      }
      try {
        const version = await bridge.invoke('get_app_version');
        if (typeof version === 'string' && version !== '') setAppVersion(version);
      } catch {
        // The label keeps its initial version.
      }
      const stored = loadedConfigOf(loaded);
      storeConfig(stored);
      // Replaces any view a tray event chose meanwhile.
      setView(routeFor(stored));
    })();
  }, [bridge, storeConfig]);

  const actions = useMemo<ShellActions>(
    () => ({
      show: setView,
      updateConfig: async (fields) => {
        const merged = mergeConfig(configRef.current, fields);
        storeConfig(merged);
        try {
          await bridge.invoke('save_config', { config: merged });
        } catch {
          // The running document keeps the change either way.
        }
        return merged;
      },
      reset: async () => {
        try {
          await bridge.invoke('reset_config');
        } catch {
          // Reset the running document regardless.
        }
        storeConfig({});
        setView('mode');
      },
      setDocCount,
      setConnectorStates,
      currentConfig: () => configRef.current,
    }),
    [bridge, storeConfig],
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
    <>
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
        <Titlebar workspaceName={configText(config, 'workspace_name')} health={health} appVersion={appVersion} />
        <div style={{ flex: 1, minHeight: 0, display: 'flex' }}>
          {!isOnboardingView(view) && <Sidebar current={view} onNavigate={setView} />}
          <main style={{ flex: 1, minWidth: 0, overflowY: 'auto', position: 'relative' }}>
            <ViewHost
              view={view}
              config={config}
              apiBase={apiBase}
              tenantId={tenantId}
              health={health}
              docCount={docCount}
              connectorStates={connectorStates}
              actions={actions}
            />
          </main>
        </div>
      </div>
    </>
  );
}
