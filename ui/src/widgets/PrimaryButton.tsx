import type { ComponentChildren, JSX } from 'preact';
import { Palette } from '../theme/palette';

type ButtonAttributes = Omit<JSX.HTMLAttributes<HTMLButtonElement>, 'style' | 'onClick' | 'disabled'>;

interface PrimaryButtonProps extends ButtonAttributes {
  children?: ComponentChildren;
  onClick?: (event: MouseEvent) => void;
  disabled?: boolean;
  style?: JSX.CSSProperties;
}

export function PrimaryButton({ children, onClick, disabled = false, style, ...rest }: PrimaryButtonProps) {
  return (
    <button
      type="button"
      {...rest}
      disabled={disabled}
      onClick={(event) => {
        if (!disabled) onClick?.(event);
      }}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 8,
        background: Palette.jade,
        color: Palette.bg0,
        borderRadius: 10,
        padding: '13px 26px',
        fontSize: 14,
        fontWeight: 700,
        fontFamily: Palette.sans,
        letterSpacing: '-0.01em',
        cursor: disabled ? 'not-allowed' : 'pointer',
        opacity: disabled ? 0.4 : 1,
        boxShadow: disabled ? 'none' : '0 4px 24px rgba(0,223,162,0.22)',
        ...style,
      }}
    >
      {children}
    </button>
  );
}
