import { useEffect, useRef, useState } from 'preact/hooks';
import type { HostResult } from '../../model';
import { Palette } from '../../theme/palette';
import { ToggleSwitch } from './ToggleSwitch';
import { SettingsField } from './SettingsField';
import { useTexts } from '../../texts/texts';

interface ImmediateSwitchFieldProps {
  id: string;
  label: string;
  hint: string;
  /** What the host keeps now. */
  load: () => Promise<HostResult<boolean>>;
  /** Keeps a choice; settles with what the host keeps after it. */
  save: (on: boolean) => Promise<HostResult<boolean>>;
}

/**
 * A switch applied and kept at once, with no save: it shows what the host
 * keeps, and a choice that could not be kept comes back and says why.
 */
export function ImmediateSwitchField({ id, label, hint, load, save }: ImmediateSwitchFieldProps) {
  const T = useTexts();
  const [on, setOn] = useState<boolean | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  // Only the newest press speaks: an older one's answer was overtaken.
  const pressRef = useRef(0);

  useEffect(() => {
    let current = true;
    void load().then((kept) => {
      if (!current || pressRef.current > 0) return;
      if (kept.ok) setOn(kept.value);
      else setFailure(T.t('settings.switch.unreadable', { reason: kept.error }));
    });
    return () => {
      current = false;
    };
  }, [load, T]);

  const toggle = async (next: boolean) => {
    const press = ++pressRef.current;
    const before = on;
    setOn(next);
    setFailure(null);
    const kept = await save(next);
    if (press !== pressRef.current) return;
    if (kept.ok) {
      setOn(kept.value);
    } else {
      setOn(before);
      setFailure(T.t('settings.switch.unsaved', { reason: kept.error }));
    }
  };

  const noteId = `${id}-note`;
  return (
    <SettingsField label={label} hint={hint} htmlFor={id}>
      <div style={{ display: 'flex', alignItems: 'flex-start', gap: 12 }}>
        <ToggleSwitch id={id} on={on === true} describedBy={noteId} onToggle={(next) => void toggle(next)} />
        <div id={noteId} role="alert" style={{ flex: 1, minWidth: 0, fontSize: 11.5, lineHeight: 1.6, overflowWrap: 'anywhere' }}>
          {failure !== null && <p style={{ color: Palette.rose }}>{failure}</p>}
        </div>
      </div>
    </SettingsField>
  );
}
