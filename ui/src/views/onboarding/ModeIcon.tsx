import type { JSX } from 'preact';
import type { DeploymentMode } from '../../model';
import { StrokeIcon } from '../../widgets/StrokeIcon';

// One outline per deployment mode, in a 28-unit box.
const Shapes: Record<DeploymentMode, () => JSX.Element> = {
  cloud: () => <path d="M7 19a5 5 0 0 1-.5-9.98A7 7 0 0 1 20 12h1a4 4 0 0 1 0 8H7z" />,
  hybrid: () => (
    <>
      <rect x={4} y={14} width={10} height={10} rx={2} />
      <path d="M14 19h6a4 4 0 0 0 0-8h-1A7 7 0 0 0 5 9" />
    </>
  ),
  local: () => (
    <>
      <rect x={3} y={9} width={22} height={13} rx={2} />
      <circle cx={14} cy={15.5} r={2.5} />
      <path d="M10 9V7a4 4 0 0 1 8 0v2" />
    </>
  ),
};

export function ModeIcon({ mode }: { mode: DeploymentMode }) {
  const Shape = Shapes[mode];
  return (
    <StrokeIcon size={26} box={28} color="currentColor" strokeWidth={1.6} style={{ display: 'block' }}>
      <Shape />
    </StrokeIcon>
  );
}
