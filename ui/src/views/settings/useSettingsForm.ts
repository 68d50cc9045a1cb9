import { useEffect, useRef, useState } from 'preact/hooks';
import type { ConfigObject, ConfigUpdate } from '../../model';
import { fillSettingsForm, settingsToSave, type SettingsForm } from './settingsForm';

/** How long "✓ Saved" stays before the bar slides away. */
export const SavedShownMs = 2_500;

export interface SettingsFormState {
  form: SettingsForm;
  /** Changed since it was filled or last saved. */
  dirty: boolean;
  /** A save has just succeeded. */
  saved: boolean;
  /** The host's reason when the latest save failed, else null. */
  saveError: string | null;
  change: <K extends keyof SettingsForm>(field: K, value: SettingsForm[K]) => void;
  save: () => Promise<void>;
}

/**
 * The form copy, filled once when the view opens, and its save. A change
 * made while a save is out stays unsaved; only the latest save's outcome
 * counts, and a failed one leaves the form dirty with the host's reason.
 */
export function useSettingsForm(config: ConfigObject, onSave: (fields: ConfigObject) => Promise<ConfigUpdate>): SettingsFormState {
  const [form, setForm] = useState(() => fillSettingsForm(config));
  const [dirty, setDirty] = useState(false);
  const [saved, setSaved] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const revisionRef = useRef(0);
  const latestSaveRef = useRef(0);
  const savedTimerRef = useRef<ReturnType<typeof setTimeout>>();
  const liveRef = useRef(true);

  useEffect(() => {
    liveRef.current = true;
    return () => {
      liveRef.current = false;
      clearTimeout(savedTimerRef.current);
    };
  }, []);

  const change: SettingsFormState['change'] = (field, value) => {
    revisionRef.current += 1;
    setForm((current) => ({ ...current, [field]: value }));
    setDirty(true);
    setSaved(false);
    clearTimeout(savedTimerRef.current);
  };

  const save = async () => {
    const attempt = ++latestSaveRef.current;
    const savedRevision = revisionRef.current;
    const { saved: outcome } = await onSave(settingsToSave(form));
    if (!liveRef.current || attempt !== latestSaveRef.current) return;
    if (!outcome.ok) {
      setSaveError(outcome.error);
      setSaved(false);
      return;
    }
    setSaveError(null);
    if (revisionRef.current !== savedRevision) return;
    setDirty(false);
    setSaved(true);
    clearTimeout(savedTimerRef.current);
    savedTimerRef.current = setTimeout(() => setSaved(false), SavedShownMs);
  };

  return { form, dirty, saved, saveError, change, save };
}
