import { useContext, useRef, useState } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { LanguageChoiceContext } from '../../texts/LanguageChoiceContext';
import { LanguageChoices, type LanguageChoice } from '../../texts/language';
import { useTexts } from '../../texts/texts';
import { RadioCard } from './RadioCard';
import { SettingsField } from './SettingsField';

const LabelId = 'settings-language-label';
const NoteId = 'settings-language-note';

// Each language is named in itself, so it can be found by someone who does
// not read the one shown; "As the desktop" is said in the shown one.
const OwnNames: Record<Exclude<LanguageChoice, 'system'>, string> = { en: 'English', de: 'Deutsch', fr: 'Français' };

/**
 * "Language": applied at once and kept for this device, with no save; a
 * choice that could not be kept comes back and says why.
 */
export function LanguageField() {
  const T = useTexts();
  const { chosen, choose } = useContext(LanguageChoiceContext);
  const [failure, setFailure] = useState<string | null>(null);
  // Only the newest press speaks: an older one's failure was overtaken.
  const pressRef = useRef(0);
  const pick = async (next: LanguageChoice) => {
    const press = ++pressRef.current;
    setFailure(null);
    const outcome = await choose(next);
    if (press === pressRef.current) setFailure(outcome.ok ? null : outcome.error);
  };
  return (
    <SettingsField label={T.t('settings.language.label')} hint={T.t('settings.language.hint')} labelId={LabelId}>
      <div role="radiogroup" aria-labelledby={LabelId} aria-describedby={NoteId} style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
        {LanguageChoices.map((choice) => (
          <RadioCard
            key={choice}
            id={`settings-language-${choice}`}
            name="settings-language"
            label={choice === 'system' ? T.t('settings.language.system') : OwnNames[choice]}
            lang={choice === 'system' ? undefined : choice}
            checked={chosen === choice}
            onSelect={() => void pick(choice)}
          />
        ))}
      </div>
      <div id={NoteId} role="alert" style={{ fontSize: 11.5, lineHeight: 1.6, overflowWrap: 'anywhere' }}>
        {failure !== null && <p style={{ color: Palette.rose }}>{T.t('settings.switch.unsaved', { reason: failure })}</p>}
      </div>
    </SettingsField>
  );
}
