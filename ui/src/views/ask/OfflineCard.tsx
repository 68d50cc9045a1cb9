import { Palette } from '../../theme/palette';
import { StatusDot } from '../../widgets/StatusDot';
import type { OfflineCause } from './askSession';
import { providerFailureWords } from './askTexts';
import { NoticeCard, RetryButton } from './NoticeCard';

interface OfflineCardProps {
  apiBase: string;
  cause: OfflineCause;
  onOpenSettings: () => void;
  onRetry: () => void;
}

const sentence = (words: string) => words.charAt(0).toUpperCase() + words.slice(1) + '.';

// The card names the memory service only when its request failed; when the
// service answered without an answer, the provider is what did not answer.
export function OfflineCard({ apiBase, cause, onOpenSettings, onRetry }: OfflineCardProps) {
  const why = providerFailureWords(cause.provider);
  const keyRefused = cause.provider.reason === 'status' && (cause.provider.status === 401 || cause.provider.status === 403);
  const actions = (
    <>
      {keyRefused && (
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
        <p>{`Your AI provider gave no answer either: ${why}.`}</p>
      </NoticeCard>
    );
  }
  return (
    <NoticeCard name="offline" border={Palette.roseBd} icon={dot} heading="Your AI provider didn't answer" actions={actions}>
      <p>{`Your memory service had no answer to this question, so Quorix asked your AI provider. ${sentence(why)}`}</p>
      <p>
        {keyRefused ? 'Check the Anthropic key in Settings, then try again.' : 'Nothing was lost — try again in a moment.'}
      </p>
    </NoticeCard>
  );
}
