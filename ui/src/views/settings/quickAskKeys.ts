// The keys a press in the "Quick ask" field names, in the host's written
// form ("Ctrl+Alt+Space"), and what the field says about them.
import type { QuickAskStatus } from '../../host/door';
import type { Texts } from '../../texts/texts';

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
export function pressedKeys(event: Pick<KeyboardEvent, 'code' | 'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey'>, T: Texts): PressedKeys {
  if (/^(Control|Alt|Shift|Meta|OS|Super)(Left|Right)?$/.test(event.code)) return null;
  const key = keyName(event.code);
  if (key === null) return { hint: T.t('settings.quick.hintKey') };
  if (!event.ctrlKey && !event.altKey && !event.metaKey) return { hint: T.t('settings.quick.hintModifier', { key }) };
  const modifiers = [event.ctrlKey && 'Ctrl', event.altKey && 'Alt', event.shiftKey && 'Shift', event.metaKey && 'Super'].filter(Boolean);
  return { keys: [...modifiers, key].join('+') };
}

/** What the field says about the status, in plain words; `command` is shown beside it when set. */
export function quickAskNote(status: QuickAskStatus, T: Texts): { text: string; ok: boolean; command?: string } {
  switch (status.state) {
    case 'portal':
      return { ok: true, text: status.trigger ? T.t('settings.quick.portalAs', { trigger: status.trigger }) : T.t('settings.quick.portal') };
    case 'grabbed':
      return { ok: true, text: T.t('settings.quick.grabbed') };
    case 'pending':
      return { ok: true, text: T.t('settings.quick.pending') };
    case 'off':
      return { ok: true, text: T.t('settings.quick.off'), command: status.command };
    case 'taken':
      return { ok: false, text: T.t('settings.quick.taken', { keys: status.keys, reason: status.reason }) };
    case 'invalid':
      return { ok: false, text: T.t('settings.quick.invalid', { keys: status.keys, reason: status.reason }) };
    case 'unavailable':
      return {
        ok: false,
        text: T.t('settings.quick.unavailable'),
        command: status.command,
      };
  }
}
