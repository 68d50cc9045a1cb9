import type { ConfigObject } from './types';

/** What load_config gave, or an empty object for a failure or a result that is not an object. */
export function loadedConfigOf(result: unknown): ConfigObject {
  return typeof result === 'object' && result !== null && !Array.isArray(result) ? (result as ConfigObject) : {};
}

/** A shallow copy of the current configuration with the given fields laid over it. */
export function mergeConfig(current: ConfigObject | null, fields: ConfigObject): ConfigObject {
  return { ...current, ...fields };
}

/** A text field of the configuration, or empty text when it holds something else. */
export function configText(config: ConfigObject | null, key: string): string {
  const value = config?.[key];
  return typeof value === 'string' ? value : '';
}
