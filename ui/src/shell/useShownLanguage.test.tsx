import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHostOptions } from '../../tests/fakeHost.mjs';
import { LanguageChoiceContext } from '../texts/LanguageChoiceContext';
import { TextsContext } from '../texts/texts';
import { LanguageField } from '../views/settings/LanguageField';
import { useShownLanguage } from './useShownLanguage';

// The shell's language and the Settings field together, on the shared fake host.
function Shell() {
  const { texts, choice } = useShownLanguage();
  return (
    <TextsContext.Provider value={texts}>
      <LanguageChoiceContext.Provider value={choice}>
        <p data-figure>{texts.count(1234567)}</p>
        <LanguageField />
      </LanguageChoiceContext.Provider>
    </TextsContext.Provider>
  );
}

async function settle() {
  for (let round = 0; round < 5; round++) await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

async function open(host: FakeHostOptions = {}) {
  const fake = installFakeHost(host);
  render(<Shell />);
  await settle();
  return fake;
}

const group = () => screen.getByRole('radiogroup');
const figure = () => document.querySelector('[data-figure]')!.textContent;
const shown = () => ({ lang: document.documentElement.lang, label: group().getAttribute('aria-labelledby') && document.getElementById(group().getAttribute('aria-labelledby')!)!.textContent, figure: figure() });

afterEach(() => {
  cleanup();
  document.documentElement.lang = 'en';
});

describe('the shown language', () => {
  it.each([
    ['the desktop decides while the choice is "system"', { language: 'system' }, { language: 'de', locale: 'de-CH' }, { lang: 'de', label: 'Sprache', figure: "1'234'567" }],
    ['a choice wins over the desktop, in its own numbers', { language: 'fr' }, { language: 'de', locale: 'de-DE' }, { lang: 'fr', label: 'Langue', figure: '1\u202f234\u202f567' }],
    ['English chosen on a German desktop', { language: 'en' }, { language: 'de', locale: 'de-DE' }, { lang: 'en', label: 'Language', figure: '1,234,567' }],
  ])('%s', async (_, preferences, desktopLanguage, expected) => {
    await open({ preferences, desktopLanguage });
    expect(shown()).toEqual(expected);
  });

  it('a host without desktop_language shows English', async () => {
    await open({ answers: { desktop_language: { error: 'command desktop_language not found' } } });
    expect(shown()).toMatchObject({ lang: 'en', label: 'Language' });
  });

  it('a choice shows at once and is kept for the device', async () => {
    const fake = await open({ desktopLanguage: { language: 'fr', locale: 'fr-FR' } });
    expect(shown().label).toBe('Langue');
    fireEvent.click(screen.getByRole('radio', { name: 'Deutsch' }));
    expect(shown().label).toBe('Sprache');
    await settle();
    expect(fake.preferences().language).toBe('de');
    expect(document.documentElement.lang).toBe('de');
    fireEvent.click(screen.getByRole('radio', { name: 'Wie der Desktop' }));
    await settle();
    expect(shown()).toMatchObject({ lang: 'fr', label: 'Langue' });
    expect(fake.preferences().language).toBe('system');
  });

  it('a choice the host cannot keep goes back and says why', async () => {
    const fake = await open({ answers: { save_preferences: { error: 'settings.json: Read-only file system' } } });
    fireEvent.click(screen.getByRole('radio', { name: 'Français' }));
    await settle();
    expect(shown().label).toBe('Language');
    expect(screen.getByRole('alert').textContent).toBe("Couldn't save this choice: settings.json: Read-only file system.");
    expect(screen.getByRole<HTMLInputElement>('radio', { name: 'As the desktop' }).checked).toBe(true);
    expect(fake.preferences().language).toBe('system');
  });
});
