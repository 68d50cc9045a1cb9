// Settings → AI Provider: who answers when the memory cannot, and what that
// one needs: a key for Anthropic or OpenAI, an address and a model name for
// a server of the user's own. A key for the provider not chosen is kept as
// it is, so switching back needs no new key.

import { useState } from 'preact/hooks';
import type { AiProviderId } from '../../model';
import { Palette } from '../../theme/palette';
import { providerName } from '../shared/providerNames';
import { inputStyle } from './inputStyle';
import { KeyInput } from './KeyInput';
import { RadioCard } from './RadioCard';
import { SettingsField } from './SettingsField';
import { SettingsSection } from './SettingsSection';
import { isServerAddress, type SettingsForm } from './settingsForm';
import type { SettingsFormState } from './useSettingsForm';
import { useTexts, type TextKey } from '../../texts/texts';

type ProviderFields = Pick<SettingsForm, 'ai_provider' | 'anthropic_key' | 'openai_key' | 'local_ai_address' | 'local_ai_model' | 'deployment_mode'>;

interface AiProviderSectionProps {
  form: ProviderFields;
  /** The keyring was locked when the settings were read: the keys shown are empty and are kept as they are. */
  keyringLocked: boolean;
  onChange: SettingsFormState['change'];
}

const Choices: { id: AiProviderId; label: TextKey; note: TextKey }[] = [
  { id: 'anthropic', label: 'settings.ai.anthropic', note: 'settings.ai.anthropicNote' },
  { id: 'openai', label: 'settings.ai.openai', note: 'settings.ai.openaiNote' },
  { id: 'local', label: 'settings.ai.local', note: 'settings.ai.localNote' },
];


const noteStyle = {
  padding: '10px 14px',
  borderRadius: 10,
  background: Palette.goldDim,
  border: `1px solid ${Palette.goldBd}`,
  color: Palette.gold,
  fontSize: 12,
  lineHeight: 1.6,
} as const;

function LocalServerFields({ address, model, onChange }: { address: string; model: string; onChange: SettingsFormState['change'] }) {
  const T = useTexts();
  const addressFault = address.trim() !== '' && !isServerAddress(address);
  return (
    <>
      <SettingsField label={T.t('settings.ai.address')} hint={T.t('settings.ai.addressHint')} htmlFor="settings-local-ai-address">
        <input
          id="settings-local-ai-address"
          type="text"
          value={address}
          placeholder="http://localhost:11434/v1"
          maxLength={2048}
          spellcheck={false}
          autocomplete="off"
          aria-invalid={addressFault}
          aria-describedby={addressFault ? 'settings-local-ai-address-fault' : undefined}
          onInput={(event) => onChange('local_ai_address', event.currentTarget.value)}
          style={{ ...inputStyle, fontFamily: Palette.mono }}
        />
        {addressFault && (
          <p id="settings-local-ai-address-fault" style={{ fontSize: 11.5, color: Palette.rose, lineHeight: 1.5 }}>
            {T.t('settings.ai.addressFault')}
          </p>
        )}
      </SettingsField>
      <SettingsField label={T.t('settings.ai.model')} hint={T.t('settings.ai.modelHint')} htmlFor="settings-local-ai-model">
        <input
          id="settings-local-ai-model"
          type="text"
          value={model}
          placeholder={T.t('settings.ai.modelPlaceholder')}
          maxLength={200}
          spellcheck={false}
          autocomplete="off"
          onInput={(event) => onChange('local_ai_model', event.currentTarget.value)}
          style={{ ...inputStyle, fontFamily: Palette.mono }}
        />
      </SettingsField>
    </>
  );
}

export function AiProviderSection({ form, keyringLocked, onChange }: AiProviderSectionProps) {
  const T = useTexts();
  const [revealed, setRevealed] = useState(false);
  const chosen = form.ai_provider;

  return (
    <SettingsSection
      title={T.t('settings.ai.title')}
      description={T.t('settings.ai.description')}
    >
      {keyringLocked && (
        <p role="note" style={noteStyle}>
          {T.t('settings.ai.keyringLocked')}
        </p>
      )}
      <SettingsField label={T.t('settings.ai.who')} hint={T.t('settings.ai.whoHint')} labelId="settings-ai-provider-label">
        <div role="radiogroup" aria-labelledby="settings-ai-provider-label" style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
          {Choices.map((choice) => (
            <RadioCard
              key={choice.id}
              id={`settings-ai-provider-${choice.id}`}
              name="settings-ai-provider"
              label={T.t(choice.label)}
              note={T.t(choice.note)}
              checked={chosen === choice.id}
              onSelect={() => onChange('ai_provider', choice.id)}
            />
          ))}
        </div>
      </SettingsField>
      {form.deployment_mode === 'local' && chosen !== 'local' && (
        <p role="note" style={noteStyle}>
          {T.t('settings.ai.localWarning', { name: providerName(chosen, T) })}
        </p>
      )}
      {chosen === 'anthropic' && (
        <SettingsField label={T.t('settings.ai.anthropicKey')} hint={T.t('settings.ai.anthropicKeyHint')} htmlFor="settings-anthropic-key">
          <KeyInput id="settings-anthropic-key" value={form.anthropic_key} placeholder="sk-ant-…" revealed={revealed} onInput={(value) => onChange('anthropic_key', value)} />
        </SettingsField>
      )}
      {chosen === 'openai' && (
        <SettingsField label={T.t('settings.ai.openaiKey')} hint={T.t('settings.ai.openaiKeyHint')} htmlFor="settings-openai-key">
          <KeyInput id="settings-openai-key" value={form.openai_key} placeholder="sk-…" revealed={revealed} onInput={(value) => onChange('openai_key', value)} />
        </SettingsField>
      )}
      {chosen === 'local' ? (
        <LocalServerFields address={form.local_ai_address} model={form.local_ai_model} onChange={onChange} />
      ) : (
        <div>
          <button
            type="button"
            onClick={() => setRevealed((shown) => !shown)}
            style={{ fontFamily: Palette.mono, fontSize: 11, color: Palette.ink3, textDecoration: 'underline', padding: 0 }}
          >
            {T.t(revealed ? 'settings.ai.hideKeys' : 'settings.ai.revealKeys')}
          </button>
        </div>
      )}
    </SettingsSection>
  );
}
