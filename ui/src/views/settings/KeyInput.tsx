import { Palette } from '../../theme/palette';
import { inputStyle } from './inputStyle';

interface KeyInputProps {
  id: string;
  value: string;
  placeholder: string;
  revealed: boolean;
  onInput: (value: string) => void;
}

// Masked as a password until revealed; the browser neither spell-checks nor
// offers to remember it.
export function KeyInput({ id, value, placeholder, revealed, onInput }: KeyInputProps) {
  return (
    <input
      id={id}
      type={revealed ? 'text' : 'password'}
      value={value}
      placeholder={placeholder}
      spellcheck={false}
      autocomplete="off"
      autocapitalize="off"
      onInput={(event) => onInput(event.currentTarget.value)}
      style={{ ...inputStyle, fontFamily: Palette.mono, letterSpacing: revealed ? 'normal' : '0.12em' }}
    />
  );
}
