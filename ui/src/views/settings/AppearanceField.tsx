import { useEffect, useRef, useState } from 'preact/hooks';
import { loadPreferences, savePreferences, type Appearance } from '../../host/preferences';
import { Palette } from '../../theme/palette';
import { useTexts } from '../../texts/texts';
import type { TextKey } from '../../texts/texts';
import { ModeChip } from './ModeChip';
import { SettingsField } from './SettingsField';

const LabelId = 'settings-appearance-label';
const NoteId = 'settings-appearance-note';

const Choices: readonly { id: Appearance; label: TextKey; note: TextKey }[] = [
  { id: 'system', label: 'settings.appearance.system', note: 'settings.appearance.systemNote' },
  { id: 'dark', label: 'settings.appearance.dark', note: 'settings.appearance.darkNote' },
  { id: 'light', label: 'settings.appearance.light', note: 'settings.appearance.lightNote' },
];

/**
 * "Appearance": kept at once, with no save, and shown by the host at once.
 * The chips show what the host keeps; a choice that could not be kept comes
 * back and says why.
 */
export function AppearanceField() {
  const T = useTexts();
  const [chosen, setChosen] = useState<Appearance | null>(null);
  // Kept as what failed and why, so it reads in the language shown now.
  const [failure, setFailure] = useState<{ text: 'settings.switch.unreadable' | 'settings.switch.unsaved'; reason: string } | null>(null);
  // Only the newest press speaks: an older one's answer was overtaken.
  const pressRef = useRef(0);

  useEffect(() => {
    let current = true;
    void loadPreferences().then((kept) => {
      if (!current || pressRef.current > 0) return;
      if (kept.ok) setChosen(kept.value.appearance);
      else setFailure({ text: 'settings.switch.unreadable', reason: kept.error });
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
      setFailure({ text: 'settings.switch.unsaved', reason: kept.error });
    }
  };

  return (
    <SettingsField label={T.t('settings.appearance.label')} hint={T.t('settings.appearance.hint')} labelId={LabelId}>
      <div role="group" aria-labelledby={LabelId} aria-describedby={NoteId} style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
        {Choices.map((choice) => (
          <ModeChip key={choice.id} label={T.t(choice.label)} note={T.t(choice.note)} selected={chosen === choice.id} onSelect={() => void choose(choice.id)} />
        ))}
      </div>
      <div id={NoteId} role="alert" style={{ fontSize: 11.5, lineHeight: 1.6, overflowWrap: 'anywhere' }}>
        {failure !== null && <p style={{ color: Palette.rose }}>{T.t(failure.text, { reason: failure.reason })}</p>}
      </div>
    </SettingsField>
  );
}
