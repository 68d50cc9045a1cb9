import type { Answerer } from '../../services/readers';
import { Palette } from '../../theme/palette';
import { answererName } from './askTexts';
import { useTexts } from '../../texts/texts';

interface ProviderNoticeProps {
  answeredBy: Answerer;
}

// A provider answer reads like a memory answer, so it is said plainly where
// it came from and who wrote it: the model saw none of the company's documents.
export function ProviderNotice({ answeredBy }: ProviderNoticeProps) {
  const local = answeredBy.provider === 'local';
  const T = useTexts();
  const name = answererName(answeredBy, T);
  const asked = local ? T.t('ask.notice.ownModel') : T.t('ask.notice.withOwnKey', { name });
  return (
    <div
      role="note"
      data-provider-notice={answeredBy.provider}
      style={{
        display: 'flex',
        gap: 10,
        alignItems: 'flex-start',
        background: Palette.goldDim,
        border: `1px solid ${Palette.goldBd}`,
        borderRadius: 10,
        padding: '10px 14px',
        marginBottom: 16,
        fontSize: 12.5,
        lineHeight: 1.6,
        color: Palette.ink1,
      }}
    >
      <span style={{ color: Palette.gold, fontFamily: Palette.mono, fontSize: 10, fontWeight: 700, letterSpacing: '0.12em', paddingTop: 2, flexShrink: 0 }}>
        {T.t(local ? 'ask.notice.yourServer' : 'ask.notice.aiProvider')}
      </span>
      <span style={{ overflowWrap: 'anywhere' }}>
        {T.t('ask.notice.body', { name, asked })}
      </span>
    </div>
  );
}
