import { Palette } from '../../theme/palette';
import { LogoMark } from '../../widgets/LogoMark';
import { PrimaryButton } from '../../widgets/PrimaryButton';
import type { KeyedProvider } from './askSession';
import { keyedName } from './askTexts';
import { NoticeCard, RetryButton } from './NoticeCard';
import { useTexts } from '../../texts/texts';

interface NoKeyCardProps {
  /** The chosen provider, whose key is missing. */
  provider: KeyedProvider;
  onOpenSettings: () => void;
  onRetry: () => void;
}

export function NoKeyCard({ provider, onOpenSettings, onRetry }: NoKeyCardProps) {
  const T = useTexts();
  const name = keyedName(provider);
  return (
    <NoticeCard
      name="nokey"
      border={Palette.jadeBd}
      icon={<LogoMark size={14} />}
      heading={T.t('ask.nokey.heading')}
      actions={
        <>
          <PrimaryButton onClick={onOpenSettings} style={{ padding: '9px 18px', fontSize: 13 }}>
            {T.t('ask.openSettings')}
          </PrimaryButton>
          <RetryButton onClick={onRetry} />
        </>
      }
    >
      <p>
        {T.t('ask.nokey.body', { name })}
      </p>
    </NoticeCard>
  );
}
