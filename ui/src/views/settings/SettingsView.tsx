import { DefaultServiceAddress, type DeploymentMode } from '../../model';
import { Palette } from '../../theme/palette';
import { Eyebrow } from '../../widgets/Eyebrow';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import { Spinner } from '../../widgets/Spinner';
import { ModeNames } from '../shared/modeNames';
import { AiProviderSection } from './AiProviderSection';
import { ClearHistoryField } from './ClearHistoryField';
import { ConnectionCheckPanel } from './ConnectionCheckPanel';
import { DeviceSwitches } from './DeviceSwitches';
import { AppearanceField } from './AppearanceField';
import { HigherContrastField } from './HigherContrastField';
import { LanguageField } from './LanguageField';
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
import { useTexts, type TextKey } from '../../texts/texts';

const NoHostForKeys = () => Promise.resolve({ ok: false as const, error: 'no host to keep the keys' });

const ModeChips: { id: DeploymentMode; label: TextKey; note: TextKey }[] = [
  { id: 'cloud', label: ModeNames.cloud, note: 'mode.cloudNote' },
  { id: 'hybrid', label: ModeNames.hybrid, note: 'mode.hybridNote' },
  { id: 'local', label: ModeNames.local, note: 'mode.localNote' },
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
  const T = useTexts();
  const { form, dirty, saved, saveError, change, save } = useSettingsForm(config, onSave);
  const { testing, result, test } = useServiceAddressCheck();
  const connectionCheck = useConnectionCheck();
  // The saved address is the host's to read; an edited one goes as typed.
  const checkTarget = () => (form.api_url === (config.api_url || DefaultServiceAddress) ? { saved: true as const } : { address: form.api_url });

  return (
    <section aria-label={T.t('nav.settings').replaceAll('\u00ad', '')} style={{ minHeight: '100%', padding: '36px 32px 48px' }}>
      <div style={{ maxWidth: 640, margin: '0 auto', display: 'flex', flexDirection: 'column', gap: 28, paddingBottom: 120 }}>
        <header style={{ animation: 'fadeUp .45s ease both' }}>
          <Eyebrow>{T.t('settings.name')}</Eyebrow>
          <h1 style={{ fontFamily: Palette.disp, fontWeight: 800, fontSize: 27, color: Palette.ink0, letterSpacing: '-0.03em', lineHeight: 1.2 }}>
            {T.t('settings.title')}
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
            {T.t('settings.loadFailure', { reason: loadFailure })}
          </p>
        )}

        <SettingsSection title={T.t('settings.workspace.title')} description={T.t('settings.workspace.description')}>
          <SettingsField label={T.t('settings.workspace.name')} hint={T.t('settings.workspace.nameHint')} htmlFor="settings-workspace-name">
            <input
              id="settings-workspace-name"
              type="text"
              value={form.workspace_name}
              placeholder={T.t('settings.workspace.namePlaceholder')}
              maxLength={200}
              onInput={(event) => change('workspace_name', event.currentTarget.value)}
              style={inputStyle}
            />
          </SettingsField>
          <SettingsField label={T.t('settings.workspace.mode')} hint={T.t('settings.workspace.modeHint')} labelId="settings-mode-label">
            <div role="group" aria-labelledby="settings-mode-label" style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
              {ModeChips.map((chip) => (
                <ModeChip
                  key={chip.id}
                  label={T.t(chip.label)}
                  note={T.t(chip.note)}
                  selected={form.deployment_mode === chip.id}
                  onSelect={() => change('deployment_mode', chip.id)}
                />
              ))}
            </div>
          </SettingsField>
          <SettingsField label={T.t('settings.quick.label')} hint={T.t('settings.quick.hint')} htmlFor="settings-quick-ask">
            <QuickAskField status={quickAsk} onChange={onQuickAskKeys} />
          </SettingsField>
          <LanguageField />
          <AppearanceField />
          <HigherContrastField />
          <DeviceSwitches />
        </SettingsSection>

        <SettingsSection title={T.t('settings.service.title')} description={T.t('settings.service.description')}>
          <SettingsField label={T.t('settings.service.address')} hint={T.t('settings.service.addressHint')} htmlFor="settings-api-url">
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
                aria-label={T.t('settings.service.test')}
                aria-busy={testing}
                onClick={() => void test(form.api_url)}
                style={{ minWidth: 70, justifyContent: 'center', flexShrink: 0 }}
              >
                {testing ? <Spinner size={12} color={Palette.ink2} /> : T.t('settings.service.test')}
              </SecondaryButton>
              <SecondaryButton
                aria-label={T.t('settings.service.check')}
                aria-busy={connectionCheck.checking}
                onClick={() => void connectionCheck.check(checkTarget())}
                style={{ minWidth: 142, justifyContent: 'center', flexShrink: 0 }}
              >
                {connectionCheck.checking ? <Spinner size={12} color={Palette.ink2} /> : T.t('settings.service.check')}
              </SecondaryButton>
            </div>
            <TestResultLine result={result} />
            <ConnectionCheckPanel check={connectionCheck} config={config} />
          </SettingsField>
        </SettingsSection>

        <AiProviderSection form={form} keyringLocked={(config.unreadable_credentials?.length ?? 0) > 0} onChange={change} />

        <SourcesSection apiBase={apiBase} tenantId={tenantId} connectorStates={connectorStates} onManage={onManageConnectors} />

        <SettingsSection
          title={T.t('settings.reset.title')}
          description={T.t('settings.reset.description')}
        >
          <ClearHistoryField />
          <div>
            <SecondaryButton onClick={() => void onReset()} style={{ color: Palette.rose, border: `1px solid ${Palette.roseBd}` }}>
              {T.t('settings.reset.button')}
            </SecondaryButton>
          </div>
        </SettingsSection>
      </div>
      <SaveBar dirty={dirty} saved={saved} saveError={saveError} onSave={() => void save()} />
    </section>
  );
}
