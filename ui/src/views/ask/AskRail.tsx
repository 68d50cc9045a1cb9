import type { ComponentChildren } from 'preact';
import { Palette } from '../../theme/palette';
import { ArrowIcon } from '../../widgets/ArrowIcon';
import { LogoMark } from '../../widgets/LogoMark';
import { AskSuggestions, groupedCount } from './askTexts';
import { useTexts } from '../../texts/texts';

interface AskRailProps {
  /** The history card, under the suggestions. */
  history: ComponentChildren;
  docCount: number | null;
  onAsk: (question: string) => void;
  onOpenBriefing: () => void;
}

const railCard = {
  background: Palette.bg2,
  border: `1px solid ${Palette.line}`,
  borderRadius: 12,
  padding: '14px 14px 10px',
} as const;

function RailCard({ title, children }: { title: string; children: ComponentChildren }) {
  return (
    <section aria-label={title} style={railCard}>
      <h2 style={{ fontFamily: Palette.mono, fontSize: 10, fontWeight: 700, letterSpacing: '0.16em', textTransform: 'uppercase', color: Palette.ink2, marginBottom: 8 }}>
        {title}
      </h2>
      <div style={{ display: 'flex', flexDirection: 'column' }}>{children}</div>
    </section>
  );
}

const itemStyle = {
  display: 'flex',
  alignItems: 'baseline',
  gap: 8,
  width: '100%',
  textAlign: 'left',
  padding: '7px 6px',
  borderRadius: 6,
  fontSize: 12.5,
  lineHeight: 1.45,
  fontFamily: Palette.sans,
} as const;

export function AskRail({ history, docCount, onAsk, onOpenBriefing }: AskRailProps) {
  const T = useTexts();
  const count = groupedCount(docCount, T);
  return (
    <>
      <RailCard title={T.t('ask.tryAsking')}>
        {AskSuggestions.map((key) => T.t(key)).map((question) => (
          <button key={question} type="button" data-suggestion onClick={() => onAsk(question)} style={{ ...itemStyle, color: Palette.ink1 }}>
            <span aria-hidden="true" style={{ color: Palette.jade, flexShrink: 0 }}>
              →
            </span>
            <span>{question}</span>
          </button>
        ))}
      </RailCard>
      {history}
      <section aria-label={T.t('ask.memoryStatus')} style={{ ...railCard, border: `1px solid ${Palette.jadeBd}`, padding: '14px 16px' }}>
        <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
          <LogoMark size={15} />
          <h2 style={{ fontFamily: Palette.mono, fontSize: 10, fontWeight: 700, letterSpacing: '0.16em', color: Palette.jade }}>{T.t('ask.memoryStatusCaps')}</h2>
        </div>
        <div style={{ display: 'flex', alignItems: 'baseline', gap: 8, marginTop: 10, flexWrap: 'wrap' }}>
          <span
            data-doc-count
            style={{ fontFamily: Palette.disp, fontSize: 26, fontWeight: 800, color: Palette.jade, letterSpacing: '-0.03em' }}
          >
            {count ?? '—'}
          </span>
          <span style={{ fontSize: 12, color: Palette.ink1 }}>{T.t('ask.documentsIndexed')}</span>
        </div>
      </section>
      <button
        type="button"
        onClick={onOpenBriefing}
        style={{
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          gap: 8,
          width: '100%',
          border: `1px solid ${Palette.jadeBd}`,
          color: Palette.jade,
          borderRadius: 10,
          padding: '11px 14px',
          fontSize: 13,
          fontWeight: 600,
          fontFamily: Palette.sans,
        }}
      >
        {T.t('ask.viewBriefing')}
        <ArrowIcon color={Palette.jade} />
      </button>
    </>
  );
}
