// Stand-ins until each view is built: they name the view, show the inputs it
// was given and offer its callbacks as plain buttons, so every path through
// the shell can be walked. Keys are never shown, only whether one is set.
import { Fragment, type ComponentChildren } from 'preact';
import { Palette } from '../theme/palette';
import { Spinner } from '../widgets/Spinner';
import type {
  AskViewProps,
  BriefingViewProps,
  BuildMemoryViewProps,
  HomeViewProps,
  ModeChooserViewProps,
  SettingsViewProps,
  SourcesViewProps,
} from './props';

interface PlaceholderProps {
  name: string;
  inputs?: Record<string, string | number | boolean>;
  actions: Record<string, () => unknown>;
  children?: ComponentChildren;
}

function Placeholder({ name, inputs = {}, actions, children }: PlaceholderProps) {
  return (
    <section aria-label={name} style={{ padding: '36px 32px 48px', display: 'flex', flexDirection: 'column', gap: 16 }}>
      <h1 style={{ fontFamily: Palette.disp, fontWeight: 800, fontSize: 24, color: Palette.ink0, letterSpacing: '-0.03em' }}>{name}</h1>
      {children}
      <dl style={{ display: 'grid', gridTemplateColumns: 'max-content 1fr', gap: '4px 14px', fontFamily: Palette.mono, fontSize: 11 }}>
        {Object.entries(inputs).map(([key, value]) => (
          <Fragment key={key}>
            <dt style={{ color: Palette.ink2 }}>{key}</dt>
            <dd data-input={key} style={{ color: Palette.ink1 }}>
              {String(value)}
            </dd>
          </Fragment>
        ))}
      </dl>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
        {Object.entries(actions).map(([label, action]) => (
          <button
            key={label}
            type="button"
            onClick={() => void action()}
            style={{ color: Palette.ink1, border: `1px solid ${Palette.line}`, borderRadius: 8, padding: '6px 12px', fontSize: 12 }}
          >
            {label}
          </button>
        ))}
      </div>
    </section>
  );
}

export function ModeChooserView({ onSelect }: ModeChooserViewProps) {
  return (
    <Placeholder
      name="ModeChooserView"
      actions={{ 'onSelect cloud': () => onSelect('cloud'), 'onSelect hybrid': () => onSelect('hybrid'), 'onSelect local': () => onSelect('local') }}
    />
  );
}

export function SourcesView({ apiBase, tenantId, embedded, onContinue, onSkip }: SourcesViewProps) {
  return <Placeholder name="SourcesView" inputs={{ apiBase, tenantId, embedded }} actions={{ onContinue, onSkip }} />;
}

export function BuildMemoryView({ apiBase, connectors, onDone }: BuildMemoryViewProps) {
  return (
    <Placeholder name="BuildMemoryView" inputs={{ apiBase, connectors: connectors.join(', ') }} actions={{ onDone: () => onDone() }}>
      <Spinner />
    </Placeholder>
  );
}

export function AskView(props: AskViewProps) {
  const { apiBase, tenantId, anthropicKey, docCount, workspaceName, connectors, onOpenSettings, onOpenBriefing } = props;
  return (
    <Placeholder
      name="AskView"
      inputs={{ apiBase, tenantId, anthropicKey: anthropicKey ? 'set' : 'empty', docCount: docCount ?? '—', workspaceName, connectors: connectors.join(', ') }}
      actions={{ onOpenSettings, onOpenBriefing }}
    />
  );
}

export function BriefingView({ apiBase, tenantId, workspaceName, onAsk }: BriefingViewProps) {
  return <Placeholder name="BriefingView" inputs={{ apiBase, tenantId, workspaceName }} actions={{ onAsk }} />;
}

export function HomeView({ apiBase, workspaceName, health, onAsk, onBriefing }: HomeViewProps) {
  return (
    <Placeholder
      name="HomeView"
      inputs={{ apiBase, workspaceName, health: health.status + (health.latency === null ? '' : ` ${health.latency}ms`) }}
      actions={{ onAsk, onBriefing }}
    />
  );
}

export function SettingsView({ config, connectorStates, onManageConnectors, onReset }: SettingsViewProps) {
  const connected = Object.keys(connectorStates).filter((id) => connectorStates[id].connected);
  return (
    <Placeholder
      name="SettingsView"
      inputs={{ deployment_mode: String(config.deployment_mode ?? ''), connected: connected.join(', ') }}
      actions={{ onManageConnectors, onReset }}
    />
  );
}
