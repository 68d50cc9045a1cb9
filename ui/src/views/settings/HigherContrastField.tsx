import { useContext, useRef, useState } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { TextContrastContext } from '../../theme/TextContrastContext';
import { ToggleSwitch } from './ToggleSwitch';
import { SettingsField } from './SettingsField';

const SwitchId = 'settings-higher-contrast';
const NoteId = 'settings-higher-contrast-note';

/**
 * "Higher contrast text": applied and kept at once, with no save. The switch
 * shows the choice the host keeps; a failed save brings it back and says so.
 */
export function HigherContrastField() {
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
    <SettingsField label="Higher contrast text" hint="Brighter labels, hints and notes" htmlFor={SwitchId}>
      <div style={{ display: 'flex', alignItems: 'flex-start', gap: 12 }}>
        <ToggleSwitch id={SwitchId} on={chosen} describedBy={NoteId} onToggle={(next) => void toggle(next)} />
        <div id={NoteId} style={{ flex: 1, minWidth: 0, fontSize: 11.5, lineHeight: 1.6, overflowWrap: 'anywhere' }}>
          {desktopAsks && <p style={{ color: Palette.ink2 }}>Your desktop asks for more contrast, so text has it whatever this switch says.</p>}
          {/* Always there, so that a failure arriving in it is announced. */}
          <div role="alert">
            {failure !== null && (
              <p style={{ color: Palette.rose }}>
                Couldn't save this choice: {failure}. Higher contrast text stays {chosen ? 'on' : 'off'}.
              </p>
            )}
          </div>
        </div>
      </div>
    </SettingsField>
  );
}
