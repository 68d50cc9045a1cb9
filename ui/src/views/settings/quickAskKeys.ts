// The keys a press in the "Quick ask" field names, in the host's written
// form ("Ctrl+Alt+Space"), and what the field says about them.
import type { QuickAskStatus } from '../../host/door';

export type PressedKeys = { keys: string } | { hint: string } | null;

/** A key the global shortcut can use: a letter, a digit, Space or F1–F24, named by its place on the keyboard. */
function keyName(code: string): string | null {
  if (/^Key[A-Z]$/.test(code)) return code.slice(3);
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  if (code === 'Space') return 'Space';
  if (/^F([1-9]|1[0-9]|2[0-4])$/.test(code)) return code;
  return null;
}

/** The keys of a press; a hint when they cannot serve; null while only modifiers are down. */
export function pressedKeys(event: Pick<KeyboardEvent, 'code' | 'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey'>): PressedKeys {
  if (/^(Control|Alt|Shift|Meta|OS|Super)(Left|Right)?$/.test(event.code)) return null;
  const key = keyName(event.code);
  if (key === null) return { hint: 'Use a letter, a digit, Space or F1–F24 with Ctrl, Alt or Super.' };
  if (!event.ctrlKey && !event.altKey && !event.metaKey) return { hint: `Add Ctrl, Alt or Super to ${key}.` };
  const modifiers = [event.ctrlKey && 'Ctrl', event.altKey && 'Alt', event.shiftKey && 'Shift', event.metaKey && 'Super'].filter(Boolean);
  return { keys: [...modifiers, key].join('+') };
}

/** What the field says about the status, in plain words; `command` is shown beside it when set. */
export function quickAskNote(status: QuickAskStatus): { text: string; ok: boolean; command?: string } {
  switch (status.state) {
    case 'portal':
      return { ok: true, text: `✓ Works from any application: the desktop holds it${status.trigger ? ` as ${status.trigger}` : ''}.` };
    case 'grabbed':
      return { ok: true, text: `✓ Works from any application.` };
    case 'pending':
      return { ok: true, text: 'Waiting for the desktop to confirm the keys…' };
    case 'off':
      return { ok: true, text: 'Off: no global keys are registered.', command: status.command };
    case 'taken':
      return { ok: false, text: `${status.keys} could not be registered: ${status.reason}. Choose other keys.` };
    case 'invalid':
      return { ok: false, text: `${status.keys} cannot be used: ${status.reason}.` };
    case 'unavailable':
      return {
        ok: false,
        text: "This desktop offers no global shortcuts. Bind this command in your desktop's keyboard settings instead:",
        command: status.command,
      };
  }
}
