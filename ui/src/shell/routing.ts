import type { ConfigObject, ViewId } from '../model';

/** Absent, empty text, false and null all count as not set. */
function isSet(value: unknown): boolean {
  return value !== undefined && value !== null && value !== '' && value !== false;
}

/** The first view once the configuration is loaded. */
export function routeFor(config: ConfigObject): ViewId {
  if (!isSet(config.deployment_mode)) return 'mode';
  if (config.onboarding_done !== true) return 'connect';
  return 'home';
}

const OnboardingViews: ReadonlySet<ViewId> = new Set(['mode', 'connect', 'build', 'firstAsk']);

/** Onboarding screens show no sidebar. */
export function isOnboardingView(view: ViewId): boolean {
  return OnboardingViews.has(view);
}
