import { useEffect } from 'preact/hooks';
import { briefingKey, getLatestBriefing, hostPresent, loadPreferences, notifyBriefingReady, savePreferences } from '../api';

/** How often the latest briefing is asked for while the program runs. */
export const BriefingCheckMs = 30 * 60 * 1000;

/**
 * While the program runs (window open or behind the tray) and onboarding is
 * done, asks for the latest briefing at start and every half hour; a briefing
 * the user has not been told of raises the desktop notice, unless they
 * switched it off. The key is kept before the notice goes out, so a restart
 * never tells of the same briefing twice.
 */
export function useBriefingNotice(apiBase: string, tenantId: string, onboardingDone: boolean) {
  useEffect(() => {
    if (!onboardingDone || !hostPresent()) return;
    let stopped = false;
    const check = async () => {
      const preferences = await loadPreferences();
      if (stopped || !preferences.ok || !preferences.value.briefing_notifications) return;
      const latest = await getLatestBriefing({ apiBase, tenantId });
      if (stopped || latest.kind !== 'ok' || latest.value === null) return;
      const key = briefingKey(latest.value);
      if (key === preferences.value.seen_briefing) return;
      const kept = await savePreferences({ seen_briefing: key });
      if (stopped || !kept.ok) return;
      await notifyBriefingReady(latest.value.sections.needs_attention.length);
    };
    void check();
    const timer = setInterval(() => void check(), BriefingCheckMs);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [apiBase, tenantId, onboardingDone]);
}
