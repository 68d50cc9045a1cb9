import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHostOptions } from '../../tests/fakeHost.mjs';
import { higherContrastAttribute } from '../theme/textContrast';
import { TextContrastContext } from '../theme/TextContrastContext';
import { DesktopContrastQuery } from '../theme/useDesktopContrast';
import { HigherContrastField } from '../views/settings/HigherContrastField';
import { useTextContrast } from './useTextContrast';

// The shell's choice and the Settings field together, on the shared fake host.
function Shell() {
  return (
    <TextContrastContext.Provider value={useTextContrast()}>
      <HigherContrastField />
    </TextContrastContext.Provider>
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

const toggle = () => screen.getByRole('switch', { name: 'Higher contrast text' });
const switchedOn = () => (toggle() as HTMLInputElement).checked;
const applied = () => document.documentElement.hasAttribute(higherContrastAttribute);
const alertText = () => screen.getByRole('alert').textContent;
const kept = (fake: ReturnType<typeof installFakeHost>) => fake.preferences().higher_contrast_text;

/** A desktop that asks for more contrast or not, as the test says. */
function desktop(asks: boolean) {
  const listeners = new Set<() => void>();
  vi.stubGlobal('matchMedia', (media: string) => ({
    get matches() {
      return media === DesktopContrastQuery && asks;
    },
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
  }));
  return async (next: boolean) => {
    asks = next;
    await act(() => listeners.forEach((listener) => listener()));
  };
}

afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
  vi.unstubAllGlobals();
});

describe('the "Higher contrast text" switch', () => {
  it.each([
    ['kept off', false],
    ['kept on', true],
  ])('starts as the host keeps it (%s), and the page with it', async (_, keptAtStart) => {
    await open({ preferences: { higher_contrast_text: keptAtStart } });
    expect([switchedOn(), applied()]).toEqual([keptAtStart, keptAtStart]);
  });

  it('applies a choice before the host has answered, then keeps it; and back', async () => {
    const fake = await open({ held: ['save_preferences'] });
    fireEvent.click(toggle());
    await settle();
    expect([switchedOn(), applied(), kept(fake)]).toEqual([true, true, false]);
    fake.release('save_preferences');
    await settle();
    expect([switchedOn(), applied(), kept(fake)]).toEqual([true, true, true]);
    expect(fake.callsOf('save_preferences')).toEqual([{ changes: { higher_contrast_text: true } }]);

    fireEvent.click(toggle());
    await settle();
    fake.release('save_preferences');
    await settle();
    expect([switchedOn(), applied(), kept(fake)]).toEqual([false, false, false]);
    expect(alertText()).toBe('');
  });

  it.each([
    ['turning it on', false, 'Higher contrast text stays off.'],
    ['turning it off', true, 'Higher contrast text stays on.'],
  ])('a failed save when %s says so, and the switch and page go back to what is kept', async (_, keptAtStart, stays) => {
    const reason = 'settings.json: Read-only file system';
    await open({ preferences: { higher_contrast_text: keptAtStart }, answers: { save_preferences: { error: reason } } });
    fireEvent.click(toggle());
    await settle();
    expect([switchedOn(), applied()]).toEqual([keptAtStart, keptAtStart]);
    expect(alertText()).toBe(`Couldn't save this choice: ${reason}. ${stays}`);
  });

  it('shows what the host answers it keeps, not what was asked', async () => {
    const fake = await open({ held: ['save_preferences'] });
    fireEvent.click(toggle());
    await settle();
    fake.release('save_preferences', { value: { ...fake.preferences(), higher_contrast_text: false } });
    await settle();
    expect([switchedOn(), applied()]).toEqual([false, false]);
  });

  it('a late answer to an older choice does not undo a newer one', async () => {
    const fake = await open({ held: ['save_preferences'] });
    fireEvent.click(toggle());
    await settle();
    fireEvent.click(toggle());
    await settle();
    // The first save answers "on" while the second, "off", is still out.
    fake.release('save_preferences');
    await settle();
    expect([switchedOn(), applied()]).toEqual([false, false]);
    fake.release('save_preferences');
    await settle();
    expect([switchedOn(), applied(), kept(fake)]).toEqual([false, false, false]);
  });

  it("an older choice's failure, overtaken by a newer choice, is not reported", async () => {
    const fake = await open({ held: ['save_preferences'] });
    fireEvent.click(toggle());
    await settle();
    fireEvent.click(toggle());
    await settle();
    fake.release('save_preferences', { error: 'settings.json: Read-only file system' });
    await settle();
    expect(alertText()).toBe('');
    fake.release('save_preferences');
    await settle();
    expect(alertText()).toBe('');
    expect([switchedOn(), applied(), kept(fake)]).toEqual([false, false, false]);
  });

  it('a choice made while the preferences load outlives the load', async () => {
    const fake = await open({ held: ['load_preferences'] });
    fireEvent.click(toggle());
    await settle();
    fake.release('load_preferences');
    await settle();
    expect([switchedOn(), applied(), kept(fake)]).toEqual([true, true, true]);
  });

  it('a failed load leaves the default form and a working switch', async () => {
    const fake = await open({ answers: { load_preferences: { error: 'settings.json: Permission denied' } } });
    expect([switchedOn(), applied()]).toEqual([false, false]);
    fireEvent.click(toggle());
    await settle();
    expect([switchedOn(), applied(), kept(fake)]).toEqual([true, true, true]);
  });
});

describe('when the desktop asks for more contrast', () => {
  it('the page takes the form at once and follows the desktop, while the switch keeps the user\'s own choice', async () => {
    const setDesktop = desktop(true);
    await open();
    expect([switchedOn(), applied()]).toEqual([false, true]);
    expect(screen.getByText(/Your desktop asks for more contrast/)).toBeTruthy();
    await setDesktop(false);
    expect(applied()).toBe(false);
    expect(screen.queryByText(/Your desktop asks for more contrast/)).toBeNull();
    await setDesktop(true);
    expect(applied()).toBe(true);
  });

  it('the user\'s choice holds the form when the desktop stops asking', async () => {
    const setDesktop = desktop(true);
    await open({ preferences: { higher_contrast_text: true } });
    await setDesktop(false);
    expect([switchedOn(), applied()]).toEqual([true, true]);
  });
});

it('the page leaves the form when the shell goes', async () => {
  await open({ preferences: { higher_contrast_text: true } });
  expect(applied()).toBe(true);
  cleanup();
  expect(applied()).toBe(false);
});
