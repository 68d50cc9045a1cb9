import type { ComponentChildren, JSX } from 'preact';
import { Palette } from '../theme/palette';

type ButtonAttributes = Omit<JSX.HTMLAttributes<HTMLButtonElement>, 'style' | 'onClick'>;

interface SecondaryButtonProps extends ButtonAttributes {
  children?: ComponentChildren;
  onClick?: (event: MouseEvent) => void;
  style?: JSX.CSSProperties;
}

export function SecondaryButton({ children, onClick, style, ...rest }: SecondaryButtonProps) {
  return (
    <button
      type="button"
      {...rest}
      onClick={onClick}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        gap: 6,
        background: 'none',
        color: Palette.ink2,
        borderRadius: 8,
        border: `1px solid ${Palette.line}`,
        padding: '10px 18px',
        fontSize: 13,
        fontWeight: 500,
        fontFamily: Palette.sans,
        ...style,
      }}
    >
      {children}
    </button>
  );
}
