// Settings → AI Provider: who answers when the memory cannot, and what that
// one needs: a key for Anthropic or OpenAI, an address and a model name for
// a server of the user's own. A key for the provider not chosen is kept as
// it is, so switching back needs no new key.

import { useState } from 'preact/hooks';
import type { AiProviderId } from '../../model';
import { Palette } from '../../theme/palette';
import { ProviderNames } from '../shared/providerNames';
import { inputStyle } from './inputStyle';
import { KeyInput } from './KeyInput';
import { ProviderOption } from './ProviderOption';
import { SettingsField } from './SettingsField';
import { SettingsSection } from './SettingsSection';
import { isServerAddress, type SettingsForm } from './settingsForm';
import type { SettingsFormState } from './useSettingsForm';

type ProviderFields = Pick<SettingsForm, 'ai_provider' | 'anthropic_key' | 'openai_key' | 'local_ai_address' | 'local_ai_model' | 'deployment_mode'>;

interface AiProviderSectionProps {
  form: ProviderFields;
  /** The keyring was locked when the settings were read: the keys shown are empty and are kept as they are. */
  keyringLocked: boolean;
  onChange: SettingsFormState['change'];
}

const Choices: { id: AiProviderId; label: string; note: string }[] = [
  { id: 'anthropic', label: ProviderNames.anthropic, note: 'Claude · your key' },
  { id: 'openai', label: ProviderNames.openai, note: 'GPT · your key' },
  { id: 'local', label: 'Your own server', note: 'OpenAI-compatible · no key' },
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
  const addressFault = address.trim() !== '' && !isServerAddress(address);
  return (
    <>
      <SettingsField label="Server address" hint="Its OpenAI-compatible base; Quorix asks …/chat/completions" htmlFor="settings-local-ai-address">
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
            Use an http:// or https:// address, without a user name, password or query.
          </p>
        )}
      </SettingsField>
      <SettingsField label="Model name" hint="As your server names it" htmlFor="settings-local-ai-model">
        <input
          id="settings-local-ai-model"
          type="text"
          value={model}
          placeholder="e.g. llama3.1"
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
  const [revealed, setRevealed] = useState(false);
  const chosen = form.ai_provider;

  return (
    <SettingsSection
      title="AI Provider"
      description="Keys are kept in your desktop's keyring (Secret Service), never in a file, and each is sent only to its own provider."
    >
      {keyringLocked && (
        <p role="note" style={noteStyle}>
          Your keyring is locked: keys are kept as they are. Unlock it and restart Quorix to see them here.
        </p>
      )}
      <SettingsField label="Who answers" hint="When your memory has no answer" labelId="settings-ai-provider-label">
        <div role="radiogroup" aria-labelledby="settings-ai-provider-label" style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
          {Choices.map((choice) => (
            <ProviderOption
              key={choice.id}
              id={`settings-ai-provider-${choice.id}`}
              name="settings-ai-provider"
              label={choice.label}
              note={choice.note}
              checked={chosen === choice.id}
              onSelect={() => onChange('ai_provider', choice.id)}
            />
          ))}
        </div>
      </SettingsField>
      {form.deployment_mode === 'local' && chosen !== 'local' && (
        <p role="note" style={noteStyle}>
          {`This workspace is Fully Local, but a question your memory cannot answer goes to ${ProviderNames[chosen]}. Choose your own server to keep every question on your machines.`}
        </p>
      )}
      {chosen === 'anthropic' && (
        <SettingsField label="Anthropic key" hint="Sent only to Anthropic" htmlFor="settings-anthropic-key">
          <KeyInput id="settings-anthropic-key" value={form.anthropic_key} placeholder="sk-ant-…" revealed={revealed} onInput={(value) => onChange('anthropic_key', value)} />
        </SettingsField>
      )}
      {chosen === 'openai' && (
        <SettingsField label="OpenAI key" hint="Sent only to OpenAI" htmlFor="settings-openai-key">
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
            {revealed ? 'Hide keys' : 'Reveal keys'}
          </button>
        </div>
      )}
    </SettingsSection>
  );
}
