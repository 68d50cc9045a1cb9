import { Palette } from '../../theme/palette';
import { Spinner } from '../../widgets/Spinner';
import type { BuildStage } from './BuildStages';

// Read by assistive technology, not drawn: the check mark's meaning.
const Unseen = { position: 'absolute', width: 1, height: 1, overflow: 'hidden', clipPath: 'inset(50%)', whiteSpace: 'nowrap' } as const;

interface BuildStageRowProps {
  stage: BuildStage;
  completed: boolean;
  active: boolean;
}

export function BuildStageRow({ stage, completed, active }: BuildStageRowProps) {
  const lit = completed || active;
  return (
    <li
      aria-current={active ? 'step' : undefined}
      style={{ display: 'flex', alignItems: 'center', gap: 12, padding: '10px 4px', borderBottom: `1px solid ${Palette.line}` }}
    >
      <span
        aria-hidden="true"
        style={{
          width: 8,
          height: 8,
          flexShrink: 0,
          borderRadius: '50%',
          background: lit ? Palette.jade : 'transparent',
          border: lit ? 'none' : `1px solid ${Palette.ink3}`,
          boxShadow: active ? `0 0 10px ${Palette.jade}` : 'none',
          animation: active ? 'pulse 1.2s ease infinite' : undefined,
          transition: 'all .3s',
        }}
      />
      <span
        style={{
          flex: 1,
          fontSize: 13.5,
          color: completed ? Palette.ink1 : active ? Palette.ink0 : Palette.ink3,
          fontWeight: active ? 600 : 400,
          transition: 'color .3s',
        }}
      >
        {stage.label}
        {completed && <span style={Unseen}> — done</span>}
      </span>
      {completed && (
        <span aria-hidden="true" style={{ fontSize: 12, color: Palette.jade, fontFamily: Palette.mono }}>
          ✓
        </span>
      )}
      {active && <Spinner size={12} />}
    </li>
  );
}
