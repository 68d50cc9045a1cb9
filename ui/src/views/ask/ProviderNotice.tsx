import type { Answerer } from '../../services/readers';
import { Palette } from '../../theme/palette';
import { answererName } from './askTexts';

interface ProviderNoticeProps {
  answeredBy: Answerer;
}

// A provider answer reads like a memory answer, so it is said plainly where
// it came from and who wrote it: the model saw none of the company's documents.
export function ProviderNotice({ answeredBy }: ProviderNoticeProps) {
  const local = answeredBy.provider === 'local';
  const asked = local ? 'the model on your own server' : `${answererName(answeredBy)} with your own key`;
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
        {local ? 'YOUR SERVER' : 'AI PROVIDER'}
      </span>
      <span style={{ overflowWrap: 'anywhere' }}>
        {`This answer comes from ${answererName(answeredBy)}, not from your company's documents. Your memory had no answer, so Quorix asked ${asked}; nothing here was checked against your sources.`}
      </span>
    </div>
  );
}
