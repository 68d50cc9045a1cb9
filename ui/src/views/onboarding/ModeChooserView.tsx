import { useState } from 'preact/hooks';
import type { DeploymentMode } from '../../model';
import { Palette } from '../../theme/palette';
import { ArrowIcon } from '../../widgets/ArrowIcon';
import { Eyebrow } from '../../widgets/Eyebrow';
import { LogoMark } from '../../widgets/LogoMark';
import { PrimaryButton } from '../../widgets/PrimaryButton';
import type { ModeChooserViewProps } from './props';
import { ModeCard } from './ModeCard';
import { ModeCards } from './ModeCards';
import { useTexts } from '../../texts/texts';

// Picks where the memory lives. Nothing is saved here: the set-up button
// reports the choice and the shell stores it.
export function ModeChooserView({ onSelect }: ModeChooserViewProps) {
  const T = useTexts();
  const [selected, setSelected] = useState<DeploymentMode>('cloud');
  const selectedCard = ModeCards.find((card) => card.id === selected) ?? ModeCards[0];

  return (
    <section
      aria-labelledby="mode-title"
      style={{
        position: 'relative',
        minHeight: '100%',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        padding: '40px 32px',
        overflow: 'hidden',
      }}
    >
      <div
        aria-hidden="true"
        style={{
          position: 'absolute',
          top: -180,
          left: '50%',
          width: 900,
          height: 520,
          transform: 'translateX(-50%)',
          background: 'radial-gradient(ellipse, rgba(0,223,162,0.055) 0%, transparent 65%)',
          pointerEvents: 'none',
        }}
      />
      <div style={{ position: 'relative', width: '100%', maxWidth: 940, display: 'flex', flexDirection: 'column', gap: 30 }}>
        <header style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', textAlign: 'center', animation: 'fadeUp .5s ease both' }}>
          <div style={{ marginBottom: 18 }}>
            <LogoMark size={34} />
          </div>
          <Eyebrow>{T.t('modes.welcome')}</Eyebrow>
          <h1
            id="mode-title"
            style={{
              fontSize: 32,
              fontWeight: 800,
              color: Palette.ink0,
              fontFamily: Palette.disp,
              letterSpacing: '-0.03em',
              lineHeight: 1.18,
              marginBottom: 12,
            }}
          >
            {T.t('modes.titleStart')}
            <br />
            {T.t('modes.titleEnd')}
          </h1>
          <p style={{ fontSize: 14, color: Palette.ink2, lineHeight: 1.7 }}>
            {T.t('modes.introStart')}
            <br />
            {T.t('modes.introEnd')}
          </p>
        </header>
        <div role="group" aria-label={T.t('settings.workspace.mode')} style={{ display: 'grid', gridTemplateColumns: 'repeat(3, minmax(0, 1fr))', gap: 14 }}>
          {ModeCards.map((card, position) => (
            <ModeCard key={card.id} card={card} position={position} selected={card.id === selected} onPress={() => setSelected(card.id)} />
          ))}
        </div>
        <footer style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 14, animation: 'fadeUp .5s ease .25s both' }}>
          <PrimaryButton onClick={() => void onSelect(selected)} style={{ minWidth: 260 }}>
            {T.t('modes.setUp', { mode: T.t(selectedCard.label) })} <ArrowIcon />
          </PrimaryButton>
          <p style={{ fontSize: 11.5, color: Palette.ink3 }}>{T.t('modes.readOnly')}</p>
        </footer>
      </div>
    </section>
  );
}
