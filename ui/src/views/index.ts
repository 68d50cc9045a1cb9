import { lazyView } from './lazyView';

// The seven views, by the names the shell renders them under, each its own
// chunk. Home and the mode chooser are the two first views (returning user,
// first start): their chunks are fetched at once, beside the configuration
// load; the others once the first view is up.
export const ModeChooserView = lazyView(() => import('./onboarding/ModeChooserView').then((m) => m.ModeChooserView));
export const SourcesView = lazyView(() => import('./sources/SourcesView').then((m) => m.SourcesView));
export const BuildMemoryView = lazyView(() => import('./onboarding/BuildMemoryView').then((m) => m.BuildMemoryView));
export const AskView = lazyView(() => import('./ask/AskView').then((m) => m.AskView));
export const BriefingView = lazyView(() => import('./briefing/BriefingView').then((m) => m.BriefingView));
export const HomeView = lazyView(() => import('./home/HomeView').then((m) => m.HomeView));
export const SettingsView = lazyView(() => import('./settings/SettingsView').then((m) => m.SettingsView));

const firstViews = [HomeView, ModeChooserView];
const laterViews = [SourcesView, BuildMemoryView, AskView, BriefingView, SettingsView];

/**
 * Starts fetching the first views now and the rest a moment later, one after
 * another, so the background work stays a trickle beside the first view.
 */
export function preloadViews(laterAfterMs = 1500): void {
  for (const view of firstViews) void view.preload().catch(() => {});
  setTimeout(() => {
    void (async () => {
      for (const view of laterViews) await view.preload().catch(() => {});
    })();
  }, laterAfterMs);
}
