// The Settings view's editable copy of the configuration, and how it is
// filled: its fields are the workspace record's rows that have a form
// (model/config.ts), and a missing field or empty text takes the fallback
// the row gives.
import { WorkspaceFields, type ConfigObject, type FormKey, type FormValue } from '../../model';

export type SettingsForm = { [Key in FormKey]: FormValue<Key> };

const FormKeys = (Object.keys(WorkspaceFields) as (keyof typeof WorkspaceFields)[]).filter((key): key is FormKey => 'form' in WorkspaceFields[key]);

const rowOf = (key: FormKey) => WorkspaceFields[key].form;

/**
 * The record's value when the form may show it, else the row's fallback: a
 * mode the chips do not know would select none of them wrongly, and empty
 * text is Anthropic, as the host reads it.
 */
function fieldOf(config: ConfigObject, key: FormKey): string {
  const value = config[key];
  const { fallback, ...row } = rowOf(key);
  if ('choices' in row) return typeof value === 'string' && (row.choices as readonly string[]).includes(value) ? value : fallback;
  return typeof value === 'string' && value !== '' ? value : fallback;
}

export function fillSettingsForm(config: ConfigObject): SettingsForm {
  return Object.fromEntries(FormKeys.map((key) => [key, fieldOf(config, key)])) as SettingsForm;
}

/**
 * What a save hands over. The fields whose row says so lose the white space
 * around them: the host keeps a server's address only when it starts with
 * its scheme, and a model name is matched exactly.
 */
export function settingsToSave(form: SettingsForm): ConfigObject {
  return Object.fromEntries(FormKeys.map((key) => [key, 'trimmed' in rowOf(key) ? form[key].trim() : form[key]]));
}

/** Whether the text is an address the host keeps for a server of one's own: http or https, nothing else. */
export function isServerAddress(text: string): boolean {
  const trimmed = text.trim();
  if (!/^https?:\/\//.test(trimmed)) return false;
  try {
    const address = new URL(trimmed);
    return address.hostname !== '' && address.username === '' && address.password === '' && address.search === '' && address.hash === '';
  } catch {
    return false;
  }
}
