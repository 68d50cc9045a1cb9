import type { JSX } from 'preact';
import { StrokeIcon } from './StrokeIcon';

// The outline of each catalogue source, in a 24-unit box.
const Shapes: Record<string, () => JSX.Element> = {
  google_drive: () => (
    <>
      <path d="M12 3 2.5 19h6.2l3.3-5.6 3.3 5.6h6.2L12 3z" />
      <path d="M8.7 13.4h6.6" />
    </>
  ),
  gmail: () => (
    <>
      <rect x={2.5} y={4.5} width={19} height={15} rx={2} />
      <path d="m3 7 9 6.5L21 7" />
    </>
  ),
  local_folders: () => <path d="M3 7a2 2 0 0 1 2-2h4l2 2.5h8a2 2 0 0 1 2 2V17a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V7z" />,
  slack: () => (
    <path d="M9 3a2 2 0 0 1 0 4H7a2 2 0 1 1 2-4zM3 9a2 2 0 0 1 4 0v2a2 2 0 0 1-4 0V9zM15 21a2 2 0 0 1 0-4h2a2 2 0 1 1-2 4zM21 15a2 2 0 0 1-4 0v-2a2 2 0 0 1 4 0v2z" />
  ),
  notion: () => (
    <>
      <rect x={4} y={3} width={16} height={18} rx={2} />
      <path d="M8 8h8M8 12h6M8 16h4" />
    </>
  ),
  onedrive: () => <path d="M5.5 17a4 4 0 0 1-.4-8A6.5 6.5 0 0 1 18 10.5h.5a3.5 3.5 0 0 1 0 7h-13z" />,
};

const Fallback = () => <circle cx={12} cy={12} r={8.5} />;

interface SourceIconProps {
  id: string;
  size?: number;
  color?: string;
}

export function SourceIcon({ id, size = 18, color = 'currentColor' }: SourceIconProps) {
  const Shape = Object.hasOwn(Shapes, id) ? Shapes[id] : Fallback;
  return (
    <StrokeIcon size={size} color={color} strokeWidth={1.6} style={{ display: 'block' }}>
      <Shape />
    </StrokeIcon>
  );
}
