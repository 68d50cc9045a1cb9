// The workspace record the page runs on, as the host stores it and as the
// shell hands it to the views. `WorkspaceFields` is the page's one list of
// its keys: the door checks load_config's answer against it and the Settings
// form is made from its rows, so a new setting is one row here.
import type { HostResult } from './hostResult';

export const DeploymentModes = ['cloud', 'hybrid', 'local'] as const;
export type DeploymentMode = (typeof DeploymentModes)[number];

/** Who answers when the company's memory cannot. */
export const AiProviderIds = ['anthropic', 'openai', 'local'] as const;
export type AiProviderId = (typeof AiProviderIds)[number];

/**
 * Where requests go when the workspace names no service address: empty
 * text, the empty record a reset or a failed load leaves. The host falls
 * back to the same address (kDefaultServiceAddress, src/outside/reach_rule.h),
 * and a reset saves an empty address, so both send to it.
 */
export const DefaultServiceAddress = 'http://localhost:8000';

/** How a field's value travels: the door drops a known key whose value is of another kind. */
export type FieldKind = 'text' | 'optional text' | 'truth' | 'text list';

/** How the Settings form shows a field, for a field it edits. */
export interface FormRow {
  /** Shown when the record has none, or empty text, or (with `choices`) a value not among them. */
  fallback: string;
  /** The only values the form shows. */
  choices?: readonly string[];
  /** Saved without the white space around it. */
  trimmed?: true;
}

export interface FieldRow {
  kind: FieldKind;
  /** Where the host keeps it: in the stored record (config.json), or beside it (settings file, keyring). */
  kept: 'record' | 'beside';
  /** Present when the Settings form edits the field. */
  form?: FormRow;
}

/** Every key of the workspace record that load_config answers and save_config keeps. */
export const WorkspaceFields = {
  /** A `DeploymentMode`; the host stores whatever text it is given. */
  deployment_mode: { kind: 'text', kept: 'record', form: { fallback: 'cloud', choices: DeploymentModes } },
  workspace_name: { kind: 'text', kept: 'record', form: { fallback: '' } },
  workspace_id: { kind: 'optional text', kept: 'record' },
  api_url: { kind: 'text', kept: 'record', form: { fallback: DefaultServiceAddress } },
  auth_token: { kind: 'optional text', kept: 'record' },
  onboarding_done: { kind: 'truth', kept: 'record' },
  connected_sources: { kind: 'text list', kept: 'record' },
  first_launch: { kind: 'truth', kept: 'record' },
  /** Kept in the desktop's keyring; empty text when unset. */
  anthropic_key: { kind: 'text', kept: 'beside', form: { fallback: '' } },
  /** Kept in the desktop's keyring; empty text when unset. */
  openai_key: { kind: 'text', kept: 'beside', form: { fallback: '' } },
  tenant_id: { kind: 'text', kept: 'beside' },
  /** An `AiProviderId`; empty text is Anthropic, as the host reads it. */
  ai_provider: { kind: 'text', kept: 'beside', form: { fallback: 'anthropic', choices: AiProviderIds } },
  /** For "local": the OpenAI-compatible server's base address, e.g. "http://localhost:11434/v1". The host keeps one that starts with its scheme. */
  local_ai_address: { kind: 'text', kept: 'beside', form: { fallback: '', trimmed: true } },
  /** For "local": the model that server is asked for, matched exactly. */
  local_ai_model: { kind: 'text', kept: 'beside', form: { fallback: '', trimmed: true } },
  /**
   * The global "Quick ask" keys ("Ctrl+Alt+Space"); empty text for none (off),
   * null for the program's default. Kept beside the record only when set.
   */
  quick_ask_shortcut: { kind: 'optional text', kept: 'beside' },
  /**
   * The credentials the host could not read (a locked keyring): their fields
   * are empty here, and the host keeps them as they are on a save.
   */
  unreadable_credentials: { kind: 'text list', kept: 'beside' },
} as const satisfies Record<string, FieldRow>;

type Fields = typeof WorkspaceFields;
export type WorkspaceKey = keyof Fields;

type ValueOfKind<Kind extends FieldKind> = Kind extends 'text'
  ? string
  : Kind extends 'optional text'
    ? string | null
    : Kind extends 'truth'
      ? boolean
      : string[];

/** The whole record with every key, each of its kind. */
export type WorkspaceRecord = { [Key in WorkspaceKey]: ValueOfKind<Fields[Key]['kind']> };

/** The host's stored record: what config.json holds. */
export type QuorixConfig = Pick<WorkspaceRecord, { [Key in WorkspaceKey]: Fields[Key]['kept'] extends 'record' ? Key : never }[WorkspaceKey]>;

/** The workspace settings the host keeps beside the stored record, and load_config hands back with it. */
export type WorkspaceSettings = Omit<WorkspaceRecord, keyof QuorixConfig>;

/** The keys the Settings form edits. */
export type FormKey = { [Key in WorkspaceKey]: Fields[Key] extends { form: FormRow } ? Key : never }[WorkspaceKey];

/** A form field's value: one of its choices, or text. */
export type FormValue<Key extends FormKey> = Fields[Key] extends { form: { choices: readonly (infer Choice)[] } } ? Choice : string;

/**
 * The configuration object the document runs on: the host's record as it was
 * loaded, the document's own settings, and any other key the host sent,
 * carried along untouched. Any key may be missing: a failed load leaves none.
 */
export type ConfigObject = Readonly<Partial<WorkspaceRecord> & Record<string, unknown>>;

/**
 * What a configuration update gives back once the host has answered the save:
 * the merged object, already shown, and the save's outcome. A failed save
 * leaves the change in the running document only, and `saved.error` says why
 * in the host's words.
 */
export interface ConfigUpdate {
  config: ConfigObject;
  saved: HostResult<null>;
}
