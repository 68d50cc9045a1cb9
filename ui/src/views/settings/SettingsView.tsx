import { DefaultServiceAddress, type DeploymentMode } from '../../model';
import { Palette } from '../../theme/palette';
import { Eyebrow } from '../../widgets/Eyebrow';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import { Spinner } from '../../widgets/Spinner';
import { AiProviderSection } from './AiProviderSection';
import { ClearHistoryField } from './ClearHistoryField';
import { ConnectionCheckPanel } from './ConnectionCheckPanel';
import { DeviceSwitches } from './DeviceSwitches';
import { HigherContrastField } from './HigherContrastField';
import { inputStyle } from './inputStyle';
import { ModeChip } from './ModeChip';
import type { SettingsViewProps } from './props';
import { QuickAskField } from './QuickAskField';
import { SaveBar } from './SaveBar';
import { SettingsField } from './SettingsField';
import { SettingsSection } from './SettingsSection';
import { SourcesSection } from './SourcesSection';
import { TestResultLine } from './TestResultLine';
import { useConnectionCheck } from './useConnectionCheck';
import { useServiceAddressCheck } from './useServiceAddressCheck';
import { useSettingsForm } from './useSettingsForm';

const NoHostForKeys = () => Promise.resolve({ ok: false as const, error: 'no host to keep the keys' });

const ModeChips: { id: DeploymentMode; label: string; note: string }[] = [
  { id: 'cloud', label: 'Quorix Cloud', note: 'Managed for you' },
  { id: 'hybrid', label: 'Private Workspace', note: 'Files stay local' },
  { id: 'local', label: 'Fully Local', note: 'Your infrastructure' },
];

export function SettingsView({
  config,
  apiBase,
  tenantId,
  connectorStates,
  loadFailure,
  onSave,
  onManageConnectors,
  onReset,
  quickAsk = null,
  onQuickAskKeys = NoHostForKeys,
}: SettingsViewProps) {
  const { form, dirty, saved, saveError, change, save } = useSettingsForm(config, onSave);
  const { testing, result, test } = useServiceAddressCheck();
  const connectionCheck = useConnectionCheck();
  // The saved address is the host's to read; an edited one goes as typed.
  const checkTarget = () => (form.api_url === (config.api_url || DefaultServiceAddress) ? { saved: true as const } : { address: form.api_url });

  return (
    <section aria-label="Settings" style={{ minHeight: '100%', padding: '36px 32px 48px' }}>
      <div style={{ maxWidth: 640, margin: '0 auto', display: 'flex', flexDirection: 'column', gap: 28, paddingBottom: 120 }}>
        <header style={{ animation: 'fadeUp .45s ease both' }}>
          <Eyebrow>Settings</Eyebrow>
          <h1 style={{ fontFamily: Palette.disp, fontWeight: 800, fontSize: 27, color: Palette.ink0, letterSpacing: '-0.03em', lineHeight: 1.2 }}>
            Your workspace, your rules.
          </h1>
        </header>

        {loadFailure !== null && (
          <p
            role="note"
            style={{
              padding: '10px 14px',
              borderRadius: 10,
              background: Palette.goldDim,
              border: `1px solid ${Palette.goldBd}`,
              color: Palette.gold,
              fontSize: 12,
              lineHeight: 1.6,
              overflowWrap: 'anywhere',
            }}
          >
            Your stored settings could not be loaded ({loadFailure}). This form starts from the defaults, and saving replaces what was stored.
          </p>
        )}

        <SettingsSection title="Workspace" description="How Quorix refers to your organization.">
          <SettingsField label="Workspace name" hint="Shown in the titlebar and briefings" htmlFor="settings-workspace-name">
            <input
              id="settings-workspace-name"
              type="text"
              value={form.workspace_name}
              placeholder="e.g. Pellmar Works"
              maxLength={200}
              onInput={(event) => change('workspace_name', event.currentTarget.value)}
              style={inputStyle}
            />
          </SettingsField>
          <SettingsField label="Deployment mode" hint="Where your organizational memory lives" labelId="settings-mode-label">
            <div role="group" aria-labelledby="settings-mode-label" style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
              {ModeChips.map((chip) => (
                <ModeChip
                  key={chip.id}
                  label={chip.label}
                  note={chip.note}
                  selected={form.deployment_mode === chip.id}
                  onSelect={() => change('deployment_mode', chip.id)}
                />
              ))}
            </div>
          </SettingsField>
          <SettingsField label="Quick ask" hint="Keys that open Ask from any application" htmlFor="settings-quick-ask">
            <QuickAskField status={quickAsk} onChange={onQuickAskKeys} />
          </SettingsField>
          <HigherContrastField />
          <DeviceSwitches />
        </SettingsSection>

        <SettingsSection title="Memory Service" description="The address where your organizational memory runs.">
          <SettingsField label="Service address" hint="Local runtime, private server, or Quorix Cloud endpoint" htmlFor="settings-api-url">
            <div style={{ display: 'flex', gap: 8, flexWrap: 'wrap' }}>
              <input
                id="settings-api-url"
                type="text"
                value={form.api_url}
                placeholder="http://localhost:8000"
                maxLength={2048}
                spellcheck={false}
                autocomplete="off"
                onInput={(event) => change('api_url', event.currentTarget.value)}
                style={{ ...inputStyle, flex: 1, minWidth: 180, fontFamily: Palette.mono }}
              />
              <SecondaryButton
                aria-label="Test"
                aria-busy={testing}
                onClick={() => void test(form.api_url)}
                style={{ minWidth: 70, justifyContent: 'center', flexShrink: 0 }}
              >
                {testing ? <Spinner size={12} color={Palette.ink2} /> : 'Test'}
              </SecondaryButton>
              <SecondaryButton
                aria-label="Check connection"
                aria-busy={connectionCheck.checking}
                onClick={() => void connectionCheck.check(checkTarget())}
                style={{ minWidth: 142, justifyContent: 'center', flexShrink: 0 }}
              >
                {connectionCheck.checking ? <Spinner size={12} color={Palette.ink2} /> : 'Check connection'}
              </SecondaryButton>
            </div>
            <TestResultLine result={result} />
            <ConnectionCheckPanel check={connectionCheck} config={config} />
          </SettingsField>
        </SettingsSection>

        <AiProviderSection form={form} keyringLocked={(config.unreadable_credentials?.length ?? 0) > 0} onChange={change} />

        <SourcesSection apiBase={apiBase} tenantId={tenantId} connectorStates={connectorStates} onManage={onManageConnectors} />

        <SettingsSection
          title="Start Over"
          description="Clear this workspace's configuration on this device. Your source documents are never touched."
        >
          <ClearHistoryField />
          <div>
            <SecondaryButton onClick={() => void onReset()} style={{ color: Palette.rose, border: `1px solid ${Palette.roseBd}` }}>
              Reset Quorix Desktop
            </SecondaryButton>
          </div>
        </SettingsSection>
      </div>
      <SaveBar dirty={dirty} saved={saved} saveError={saveError} onSave={() => void save()} />
    </section>
  );
}
