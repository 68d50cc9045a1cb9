import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { BriefingNoticeClickedEvent, briefingOpened, hostPresent, notifyBriefingReady } from '../host/door';
import { briefingKey } from '../format/briefingKey';
import { getLatestBriefing } from '../services/memoryService';
import { loadPreferences, savePreferences } from '../host/preferences';
import { useHostEvent } from '../host/useHostEvent';
import { BriefingTimeoutMs } from '../views/briefing/useLatestBriefing';

/** How often the latest briefing is asked for while the program runs. */
export const BriefingCheckMs = 30 * 60 * 1000;

/**
 * While the program runs (window open or behind the tray) and onboarding is
 * done, asks for the latest briefing at start and every half hour; a briefing
 * the user has not been told of raises the desktop notice, unless they
 * switched it off. It counts as told once a notification service has taken
 * the notice, so the key is kept only then: a notice nobody saw is tried
 * again at the next check, and meanwhile the host's tray icon asks for
 * attention. Showing Briefing (`briefingShown`, or the host's word that it
 * opened it) tells the host, which stops asking, and keeps the key of a
 * briefing whose notice never arrived: the user has seen it now.
 */
export function useBriefingNotice(apiBase: string, tenantId: string, onboardingDone: boolean, briefingShown: boolean) {
  const unseenRef = useRef<string | null>(null);

  useEffect(() => {
    if (!onboardingDone || !hostPresent()) return;
    let stopped = false;
    const check = async () => {
      const preferences = await loadPreferences();
      if (stopped || !preferences.ok || !preferences.value.briefing_notifications) return;
      // Bounded like Briefing's own request: a hung service must not hold every later check.
      const latest = await getLatestBriefing({ apiBase, tenantId }, { timeoutMs: BriefingTimeoutMs });
      if (stopped || latest.kind !== 'ok' || latest.value === null) return;
      const key = briefingKey(latest.value);
      if (key === preferences.value.seen_briefing) return;
      const notice = await notifyBriefingReady(latest.value.sections.needs_attention.length);
      // Told is told, even when the address changed meanwhile.
      if (notice.ok && notice.value.delivered) {
        if (unseenRef.current === key) unseenRef.current = null;
        await savePreferences({ seen_briefing: key });
      } else {
        unseenRef.current = key;
      }
    };
    void check();
    const timer = setInterval(() => void check(), BriefingCheckMs);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [apiBase, tenantId, onboardingDone]);

  const shownRef = useRef(briefingShown);
  useLayoutEffect(() => {
    shownRef.current = briefingShown;
  }, [briefingShown]);
  const opened = () => {
    if (!hostPresent()) return;
    void briefingOpened();
    const unseen = unseenRef.current;
    unseenRef.current = null;
    if (unseen !== null) void savePreferences({ seen_briefing: unseen });
  };
  useEffect(() => {
    if (briefingShown) opened();
  }, [briefingShown]);
  // Already on Briefing, the view does not change when the host opens it.
  useHostEvent(BriefingNoticeClickedEvent, () => {
    if (shownRef.current) opened();
  });
}
