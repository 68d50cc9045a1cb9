/** The ten screens; the first is the boot screen. */
export type ViewId =
  | 'loading'
  | 'mode'
  | 'connect'
  | 'build'
  | 'firstAsk'
  | 'ask'
  | 'briefing'
  | 'home'
  | 'sources'
  | 'settings';
