import { loadPreferences, savePreferences } from '../../host/preferences';
import { loginItemStatus, setLoginItem } from '../../host/loginItem';
import type { HostResult } from '../../model';
import { ImmediateSwitchField } from './ImmediateSwitchField';
import { useTexts } from '../../texts/texts';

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
  const T = useTexts();
  return (
    <>
      <ImmediateSwitchField
        id="settings-login-item"
        label={T.t('settings.login.label')}
        hint={T.t('settings.login.hint')}
        load={loginItemStatus}
        save={setLoginItem}
      />
      <ImmediateSwitchField
        id="settings-briefing-notices"
        label={T.t('settings.notices.label')}
        hint={T.t('settings.notices.hint')}
        load={briefingNotices}
        save={keepBriefingNotices}
      />
    </>
  );
}
