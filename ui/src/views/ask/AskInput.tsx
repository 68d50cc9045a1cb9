import type { Ref } from 'preact';
import { Palette } from '../../theme/palette';
import { LogoMark } from '../../widgets/LogoMark';
import { PrimaryButton } from '../../widgets/PrimaryButton';
import { Spinner } from '../../widgets/Spinner';
import { askPlaceholder } from './askTexts';
import { useTexts } from '../../texts/texts';

interface AskInputProps {
  value: string;
  busy: boolean;
  docCount: number | null;
  inputRef: Ref<HTMLInputElement>;
  onInput: (text: string) => void;
  onAsk: () => void;
}

export function AskInput({ value, busy, docCount, inputRef, onInput, onAsk }: AskInputProps) {
  const T = useTexts();
  const blank = value.trim() === '';
  return (
    <div
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        background: Palette.bg2,
        border: `1px solid ${Palette.lineL}`,
        borderRadius: 14,
        padding: '8px 8px 8px 16px',
        marginBottom: 18,
      }}
    >
      <LogoMark size={16} color={busy ? Palette.ink3 : Palette.jade} />
      <input
        ref={inputRef}
        type="text"
        aria-label={T.t('ask.eyebrow')}
        placeholder={askPlaceholder(docCount, T)}
        value={value}
        disabled={busy}
        onInput={(event) => onInput(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.isComposing) {
            event.preventDefault();
            onAsk();
          }
        }}
        style={{
          flex: 1,
          minWidth: 0,
          background: 'transparent',
          border: 'none',
          color: Palette.ink0,
          fontSize: 14.5,
          fontFamily: Palette.sans,
          padding: '8px 4px',
          borderRadius: 6,
        }}
      />
      <PrimaryButton
        onClick={onAsk}
        disabled={busy || blank}
        aria-label={busy ? T.t('ask.asking') : undefined}
        style={{ padding: '9px 18px', fontSize: 13, minWidth: 64, flexShrink: 0 }}
      >
        {busy ? <Spinner size={12} color={Palette.bg0} /> : T.t('ask.ask')}
      </PrimaryButton>
    </div>
  );
}
