import { Palette } from '../../theme/palette';

// A provider answer reads like a memory answer, so it is said plainly where
// it came from: the model saw none of the company's documents.
export function ProviderNotice() {
  return (
    <div
      role="note"
      data-provider-notice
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
        AI PROVIDER
      </span>
      <span>
        This answer comes from your AI provider, not from your company's documents. Your memory had no answer, so Quorix asked your own
        Anthropic key; nothing here was checked against your sources.
      </span>
    </div>
  );
}
