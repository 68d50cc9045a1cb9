import { useEffect, useRef, useState } from 'preact/hooks';
import { loadPreferences, savePreferences, type Appearance } from '../../host/preferences';
import { Palette } from '../../theme/palette';
import { ModeChip } from './ModeChip';
import { SettingsField } from './SettingsField';

const LabelId = 'settings-appearance-label';
const NoteId = 'settings-appearance-note';

const Choices: readonly { id: Appearance; label: string; note: string }[] = [
  { id: 'system', label: 'As the desktop', note: 'Light or dark as it is' },
  { id: 'dark', label: 'Dark', note: 'Always dark' },
  { id: 'light', label: 'Light', note: 'Always light' },
];

/**
 * "Appearance": kept at once, with no save, and shown by the host at once.
 * The chips show what the host keeps; a choice that could not be kept comes
 * back and says why.
 */
export function AppearanceField() {
  const [chosen, setChosen] = useState<Appearance | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  // Only the newest press speaks: an older one's answer was overtaken.
  const pressRef = useRef(0);

  useEffect(() => {
    let current = true;
    void loadPreferences().then((kept) => {
      if (!current || pressRef.current > 0) return;
      if (kept.ok) setChosen(kept.value.appearance);
      else setFailure(`Couldn't read this setting: ${kept.error}.`);
    });
    return () => {
      current = false;
    };
  }, []);

  const choose = async (next: Appearance) => {
    const press = ++pressRef.current;
    const before = chosen;
    setChosen(next);
    setFailure(null);
    const kept = await savePreferences({ appearance: next });
    if (press !== pressRef.current) return;
    if (kept.ok) {
      setChosen(kept.value.appearance);
    } else {
      setChosen(before);
      setFailure(`Couldn't save this choice: ${kept.error}.`);
    }
  };

  return (
    <SettingsField label="Appearance" hint="Light or dark, or as your desktop has it" labelId={LabelId}>
      <div role="group" aria-labelledby={LabelId} aria-describedby={NoteId} style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
        {Choices.map((choice) => (
          <ModeChip key={choice.id} label={choice.label} note={choice.note} selected={chosen === choice.id} onSelect={() => void choose(choice.id)} />
        ))}
      </div>
      <div id={NoteId} role="alert" style={{ fontSize: 11.5, lineHeight: 1.6, overflowWrap: 'anywhere' }}>
        {failure !== null && <p style={{ color: Palette.rose }}>{failure}</p>}
      </div>
    </SettingsField>
  );
}
