import { useContext, useRef, useState } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { TextContrastContext } from '../../theme/TextContrastContext';
import { ToggleSwitch } from './ToggleSwitch';
import { SettingsField } from './SettingsField';
import { useTexts } from '../../texts/texts';

const SwitchId = 'settings-higher-contrast';
const NoteId = 'settings-higher-contrast-note';

/**
 * "Higher contrast text": applied and kept at once, with no save. The switch
 * shows the choice the host keeps; a failed save brings it back and says so.
 */
export function HigherContrastField() {
  const T = useTexts();
  const { chosen, desktopAsks, choose } = useContext(TextContrastContext);
  const [failure, setFailure] = useState<string | null>(null);
  // Only the newest press speaks: an older one's failure was overtaken.
  const pressRef = useRef(0);

  const toggle = async (next: boolean) => {
    const press = ++pressRef.current;
    setFailure(null);
    const outcome = await choose(next);
    if (press === pressRef.current) setFailure(outcome.ok ? null : outcome.error);
  };

  return (
    <SettingsField label={T.t('settings.contrast.label')} hint={T.t('settings.contrast.hint')} htmlFor={SwitchId}>
      <div style={{ display: 'flex', alignItems: 'flex-start', gap: 12 }}>
        <ToggleSwitch id={SwitchId} on={chosen} describedBy={NoteId} onToggle={(next) => void toggle(next)} />
        <div id={NoteId} style={{ flex: 1, minWidth: 0, fontSize: 11.5, lineHeight: 1.6, overflowWrap: 'anywhere' }}>
          {desktopAsks && <p style={{ color: Palette.ink2 }}>{T.t('settings.contrast.desktopAsks')}</p>}
          {/* Always there, so that a failure arriving in it is announced. */}
          <div role="alert">
            {failure !== null && (
              <p style={{ color: Palette.rose }}>
                {T.t(chosen ? 'settings.contrast.failedOn' : 'settings.contrast.failedOff', { reason: failure })}
              </p>
            )}
          </div>
        </div>
      </div>
    </SettingsField>
  );
}
