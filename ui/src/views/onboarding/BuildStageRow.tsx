import { Palette } from '../../theme/palette';
import type { BuildStage } from './BuildStages';
import { useTexts } from '../../texts/texts';

interface BuildStageRowProps {
  stage: BuildStage;
  /** The walk-through is at this step: its detail shows. Not a claim about the service. */
  shown: boolean;
}

export function BuildStageRow({ stage, shown }: BuildStageRowProps) {
  const T = useTexts();
  return (
    <li style={{ display: 'flex', alignItems: 'flex-start', gap: 12, padding: '10px 4px', borderBottom: `1px solid ${Palette.line}` }}>
      <span
        aria-hidden="true"
        style={{
          width: 8,
          height: 8,
          marginTop: 6,
          flexShrink: 0,
          borderRadius: '50%',
          background: shown ? Palette.jade : 'transparent',
          border: shown ? 'none' : `1px solid ${Palette.ink3}`,
          transition: 'all .3s',
        }}
      />
      <span style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', gap: 3 }}>
        <span style={{ fontSize: 13.5, color: shown ? Palette.ink0 : Palette.ink2, fontWeight: shown ? 600 : 400, transition: 'color .3s' }}>
          {T.t(stage.label)}
        </span>
        {shown && <span style={{ fontSize: 11.5, color: Palette.ink2, fontFamily: Palette.mono }}>{T.t(stage.detail)}</span>}
      </span>
    </li>
  );
}
