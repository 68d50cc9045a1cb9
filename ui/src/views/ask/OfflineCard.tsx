import { Palette } from '../../theme/palette';
import { StatusDot } from '../../widgets/StatusDot';
import type { OfflineCause } from './askSession';
import { askedWords, keyedName, keyRefused, providerFailureWords } from './askTexts';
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
function settingsAdvice({ provider: failure, asked }: OfflineCause): string | null {
  if (asked.provider !== 'local' && keyRefused(failure, asked.provider)) return `Check the ${keyedName(asked.provider)} key in Settings, then try again.`;
  // A server of one's own that cannot be found, or turns the request down, most often has the wrong address or model name.
  const settingsFault = failure.reason === 'unreachable' || (failure.reason === 'status' && failure.status < 500 && failure.status !== 429);
  if (asked.provider === 'local' && settingsFault) return 'Check that your server is running and that its address and model name in Settings are right, then try again.';
  return null;
}

// The card names the memory service only when its request failed; when the
// service answered without an answer, the provider is what did not answer.
export function OfflineCard({ apiBase, cause, onOpenSettings, onRetry }: OfflineCardProps) {
  const who = askedWords(cause.asked.provider);
  const why = providerFailureWords(cause.provider, cause.asked.provider);
  const advice = settingsAdvice(cause);
  const actions = (
    <>
      {advice !== null && (
        <button
          type="button"
          onClick={onOpenSettings}
          style={{ border: `1px solid ${Palette.line}`, color: Palette.ink1, borderRadius: 8, padding: '9px 16px', fontSize: 13, fontWeight: 600, fontFamily: Palette.sans }}
        >
          Open Settings
        </button>
      )}
      <RetryButton onClick={onRetry} />
    </>
  );
  const dot = <StatusDot color={Palette.rose} />;

  if (cause.service === 'failed') {
    return (
      <NoticeCard name="offline" border={Palette.roseBd} icon={dot} heading="Quorix can't reach your memory service" actions={actions}>
        <p>
          {'The connection to '}
          <span data-service-address style={{ fontFamily: Palette.mono, color: Palette.ink0 }}>
            {apiBase}
          </span>
          {" isn't responding. Your data is safe — Quorix just can't read it right now. Check that the service is running, or update the address in Settings."}
        </p>
        <p>{`${capitalised(who)} gave no answer either: ${why}.`}</p>
      </NoticeCard>
    );
  }
  return (
    <NoticeCard name="offline" border={Palette.roseBd} icon={dot} heading={`${capitalised(who)} didn't answer`} actions={actions}>
      <p>{`Your memory service had no answer to this question, so Quorix asked ${who}. ${sentence(why)}`}</p>
      <p>{advice ?? 'Nothing was lost — try again in a moment.'}</p>
    </NoticeCard>
  );
}
