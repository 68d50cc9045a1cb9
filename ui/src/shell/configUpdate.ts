import type { ConfigObject } from '../model';

/** A shallow copy of the current configuration with the given fields laid over it. */
export function mergeConfig(current: ConfigObject | null, fields: ConfigObject): ConfigObject {
  return { ...current, ...fields };
}

/** A text field of the configuration, or empty text when it holds something else. */
export function configText(config: ConfigObject | null, key: string): string {
  const value = config?.[key];
  return typeof value === 'string' ? value : '';
}
