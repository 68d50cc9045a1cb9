// The configuration the document runs on, as the host stores it and as the
// shell hands it to the views.
import type { HostResult } from './hostResult';

export type DeploymentMode = 'cloud' | 'hybrid' | 'local';

/** The host's stored workspace record: what load_config answers and save_config keeps. */
export interface QuorixConfig {
  /** A `DeploymentMode`; the host stores whatever text it is given. */
  deployment_mode: string;
  workspace_name: string;
  workspace_id: string | null;
  api_url: string;
  auth_token: string | null;
  onboarding_done: boolean;
  connected_sources: string[];
  first_launch: boolean;
}

/** Who answers when the company's memory cannot. */
export type AiProviderId = 'anthropic' | 'openai' | 'local';

/**
 * The settings beside the stored record: the host keeps the two AI keys in
 * the desktop's keyring and the tenant and the choice of AI provider in the
 * configuration file, and load_config hands them back (empty text when unset).
 */
export interface DocumentSettings {
  anthropic_key: string;
  openai_key: string;
  tenant_id: string;
  /** An `AiProviderId`; empty text is Anthropic. */
  ai_provider: string;
  /** For "local": the OpenAI-compatible server's base address, e.g. "http://localhost:11434/v1". */
  local_ai_address: string;
  /** For "local": the model that server is asked for. */
  local_ai_model: string;
  /**
   * The global "Quick ask" keys ("Ctrl+Alt+Space"); empty text for none (off),
   * null for the program's default. Kept beside the record only when set.
   */
  quick_ask_shortcut: string | null;
  /**
   * The credentials the host could not read (a locked keyring): their fields
   * are empty here, and the host keeps them as they are on a save.
   */
  unreadable_credentials: string[];
}

/**
 * The configuration object the document runs on: the host's record as it was
 * loaded, the document's own settings, and any other key the host sent,
 * carried along untouched. Any key may be missing: a failed load leaves none.
 */
export type ConfigObject = Readonly<Partial<QuorixConfig & DocumentSettings> & Record<string, unknown>>;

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
