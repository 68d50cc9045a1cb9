import { loadPreferences, savePreferences } from '../../host/preferences';
import { loginItemStatus, setLoginItem } from '../../host/loginItem';
import type { HostResult } from '../../model';
import { ImmediateSwitchField } from './ImmediateSwitchField';

const briefingNotices = async (): Promise<HostResult<boolean>> => {
  const kept = await loadPreferences();
  return kept.ok ? { ok: true, value: kept.value.briefing_notifications } : kept;
};

const keepBriefingNotices = async (on: boolean): Promise<HostResult<boolean>> => {
  const kept = await savePreferences({ briefing_notifications: on });
  return kept.ok ? { ok: true, value: kept.value.briefing_notifications } : kept;
};

/** What this device does on its own: start at login, and tell of a new briefing. */
export function DeviceSwitches() {
  return (
    <>
      <ImmediateSwitchField
        id="settings-login-item"
        label="Start Quorix when I log in"
        hint="Waits behind its tray icon when your desktop has one"
        load={loginItemStatus}
        save={setLoginItem}
      />
      <ImmediateSwitchField
        id="settings-briefing-notices"
        label="Tell me when the morning briefing is ready"
        hint="A desktop notification, once for each new briefing"
        load={briefingNotices}
        save={keepBriefingNotices}
      />
    </>
  );
}
