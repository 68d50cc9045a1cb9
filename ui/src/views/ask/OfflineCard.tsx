import { Palette } from '../../theme/palette';
import { StatusDot } from '../../widgets/StatusDot';
import type { OfflineCause } from './askSession';
import { askedWords, keyedName, keyRefused, providerFailureWords } from './askTexts';
import { useTexts, type Texts } from '../../texts/texts';
import { NoticeCard, RetryButton } from './NoticeCard';

interface OfflineCardProps {
  apiBase: string;
  cause: OfflineCause;
  onOpenSettings: () => void;
  onRetry: () => void;
}

const capitalised = (words: string) => words.charAt(0).toUpperCase() + words.slice(1);
const sentence = (words: string) => capitalised(words) + '.';

/** What the user can do about it in Settings, or null when waiting is the remedy. */
function settingsAdvice({ provider: failure, asked }: OfflineCause, T: Texts): string | null {
  if (asked.provider !== 'local' && keyRefused(failure, asked.provider)) return T.t('ask.offline.checkKey', { name: keyedName(asked.provider) });
  // A server of one's own that cannot be found, or turns the request down, most often has the wrong address or model name.
  const settingsFault = failure.reason === 'unreachable' || (failure.reason === 'status' && failure.status < 500 && failure.status !== 429);
  if (asked.provider === 'local' && settingsFault) return T.t('ask.offline.checkServer');
  return null;
}

// The card names the memory service only when its request failed; when the
// service answered without an answer, the provider is what did not answer.
export function OfflineCard({ apiBase, cause, onOpenSettings, onRetry }: OfflineCardProps) {
  const T = useTexts();
  const who = askedWords(cause.asked.provider, T);
  const why = providerFailureWords(cause.provider, cause.asked.provider, T);
  const advice = settingsAdvice(cause, T);
  const actions = (
    <>
      {advice !== null && (
        <button
          type="button"
          onClick={onOpenSettings}
          style={{ border: `1px solid ${Palette.line}`, color: Palette.ink1, borderRadius: 8, padding: '9px 16px', fontSize: 13, fontWeight: 600, fontFamily: Palette.sans }}
        >
          {T.t('ask.openSettings')}
        </button>
      )}
      <RetryButton onClick={onRetry} />
    </>
  );
  const dot = <StatusDot color={Palette.rose} />;

  if (cause.service === 'failed') {
    return (
      <NoticeCard name="offline" border={Palette.roseBd} icon={dot} heading={T.t('ask.offline.unreachable')} actions={actions}>
        <p>
          {T.rich('ask.offline.notResponding', {
            address: (
              <span data-service-address style={{ fontFamily: Palette.mono, color: Palette.ink0 }}>
                {apiBase}
              </span>
            ),
          })}
        </p>
        <p>{T.t('ask.offline.eitherNoAnswer', { who: capitalised(who), why })}</p>
      </NoticeCard>
    );
  }
  return (
    <NoticeCard name="offline" border={Palette.roseBd} icon={dot} heading={T.t('ask.offline.didNotAnswer', { who: capitalised(who) })} actions={actions}>
      <p>{T.t('ask.offline.asked', { who: askedWords(cause.asked.provider, T, 'object'), why: sentence(why) })}</p>
      <p>{advice ?? T.t('ask.offline.nothingLost')}</p>
    </NoticeCard>
  );
}
