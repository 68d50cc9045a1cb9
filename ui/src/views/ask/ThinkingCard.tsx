import { Palette } from '../../theme/palette';
import { workMotionProps } from '../../theme/stillness';
import { Spinner } from '../../widgets/Spinner';
import { useTexts } from '../../texts/texts';

const Steps = ['ask.step.access', 'ask.step.finding', 'ask.step.composing'] as const;

export function ThinkingCard() {
  const T = useTexts();
  return (
    <div
      role="status"
      style={{ background: Palette.bg2, border: `1px solid ${Palette.line}`, borderRadius: 14, padding: '18px 22px', animation: 'fadeIn .3s ease both' }}
    >
      <div style={{ display: 'flex', alignItems: 'center', gap: 10, fontSize: 14, color: Palette.ink0 }}>
        <Spinner size={13} />
        <span>{T.t('ask.searching')}</span>
      </div>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: '6px 18px', marginTop: 12 }}>
        {Steps.map((step, index) => (
          // They show the answer being composed: they keep moving behind another window.
          <span
            key={step}
            {...workMotionProps}
            style={{ fontFamily: Palette.mono, fontSize: 11, color: Palette.ink2, animation: `blink 2.7s ease-in-out ${index * 0.9}s infinite` }}
          >
            {T.t(step)}
          </span>
        ))}
      </div>
    </div>
  );
}
