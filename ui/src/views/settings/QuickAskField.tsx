import { useState } from 'preact/hooks';
import type { QuickAskStatus } from '../../host/door';
import type { HostResult } from '../../model';
import { Palette } from '../../theme/palette';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import { inputStyle } from './inputStyle';
import { pressedKeys, quickAskNote } from './quickAskKeys';
import { useTexts } from '../../texts/texts';

interface QuickAskFieldProps {
  /** The host's status of the keys, or null while it is unknown. */
  status: QuickAskStatus | null;
  /** Keys to use ("Ctrl+Alt+Space"), "" for off, null for the default; resolves with the new status. */
  onChange: (keys: string | null) => Promise<HostResult<QuickAskStatus>>;
}

/**
 * The global "Quick ask" keys: pressed into the field, kept and registered
 * at once (no save needed), with what the desktop made of them.
 */
export function QuickAskField({ status, onChange }: QuickAskFieldProps) {
  const T = useTexts();
  const [recording, setRecording] = useState(false);
  const [hint, setHint] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  const change = async (keys: string | null) => {
    setHint(null);
    const outcome = await onChange(keys);
    setFailure(outcome.ok ? null : outcome.error);
  };

  const note = status ? quickAskNote(status, T) : null;
  const shown = status === null ? '—' : status.keys === '' ? T.t('settings.quick.offShort') : status.keys;
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 8 }}>
      <div style={{ display: 'flex', gap: 8, flexWrap: 'wrap' }}>
        <input
          id="settings-quick-ask"
          type="text"
          readOnly
          value={recording ? '' : shown}
          placeholder={T.t('settings.quick.press')}
          aria-describedby="settings-quick-ask-status"
          onFocus={() => setRecording(true)}
          onBlur={() => {
            setRecording(false);
            setHint(null);
          }}
          onKeyDown={(event) => {
            if (event.key === 'Tab') return;
            event.preventDefault();
            // Keeps the window's own keys (Ctrl+K, Ctrl+1…5) from acting on this press.
            event.stopPropagation();
            if (event.key === 'Escape' && !event.ctrlKey && !event.altKey && !event.metaKey) return event.currentTarget.blur();
            const pressed = pressedKeys(event, T);
            if (pressed === null) return;
            if ('hint' in pressed) return setHint(pressed.hint);
            event.currentTarget.blur();
            void change(pressed.keys);
          }}
          style={{ ...inputStyle, flex: '1 1 160px', fontFamily: Palette.mono, caretColor: 'transparent' }}
        />
        {status !== null && status.keys !== status.default_keys && (
          <SecondaryButton onClick={() => void change(null)}>{T.t('settings.quick.useDefault', { keys: status.default_keys })}</SecondaryButton>
        )}
        {status !== null && status.state !== 'off' && <SecondaryButton onClick={() => void change('')}>{T.t('settings.quick.turnOff')}</SecondaryButton>}
      </div>
      <div id="settings-quick-ask-status" data-quick-ask-status role="status" style={{ fontSize: 11.5, lineHeight: 1.6, overflowWrap: 'anywhere' }}>
        {hint !== null && <p style={{ color: Palette.gold }}>{hint}</p>}
        {failure !== null && <p style={{ color: Palette.rose }}>{T.t('settings.quick.notChanged', { reason: failure })}</p>}
        {note !== null && (
          <p style={{ color: note.ok ? Palette.ink2 : Palette.rose }}>
            {note.text}
            {note.command !== undefined && (
              <>
                {' '}
                <code style={{ fontFamily: Palette.mono, color: Palette.ink0 }}>{note.command}</code>
              </>
            )}
          </p>
        )}
      </div>
    </div>
  );
}
