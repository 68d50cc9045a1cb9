import type { ComponentChildren } from 'preact';
import { Palette } from '../../theme/palette';
import { ServiceText } from '../../widgets/ServiceText';
import { useTexts } from '../../texts/texts';

/** "YOU ASKED" and the question, above its answer, with room for an action at the right. */
export function QuestionEcho({ question, children }: { question: string; children?: ComponentChildren }) {
  const T = useTexts();
  return (
    <div style={{ display: 'flex', alignItems: 'flex-start', gap: 12, paddingBottom: 14, marginBottom: 16, borderBottom: `1px solid ${Palette.line}` }}>
      <div style={{ flex: 1, minWidth: 0 }}>
        <div style={{ fontFamily: Palette.mono, fontSize: 9, letterSpacing: '0.16em', color: Palette.ink3, marginBottom: 6 }}>{T.t('ask.youAsked')}</div>
        <div data-question-echo style={{ fontSize: 14, color: Palette.ink0, fontWeight: 600, overflowWrap: 'anywhere' }}>
          <ServiceText text={question} />
        </div>
      </div>
      {children}
    </div>
  );
}

export const turnCardStyle = {
  background: Palette.bg2,
  border: `1px solid ${Palette.line}`,
  borderRadius: 14,
  padding: '22px 24px',
} as const;
