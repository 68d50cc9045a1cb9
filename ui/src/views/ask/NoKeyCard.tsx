import { Palette } from '../../theme/palette';
import { LogoMark } from '../../widgets/LogoMark';
import { PrimaryButton } from '../../widgets/PrimaryButton';
import type { KeyedProvider } from './askSession';
import { keyedName } from './askTexts';
import { NoticeCard, RetryButton } from './NoticeCard';

interface NoKeyCardProps {
  /** The chosen provider, whose key is missing. */
  provider: KeyedProvider;
  onOpenSettings: () => void;
  onRetry: () => void;
}

export function NoKeyCard({ provider, onOpenSettings, onRetry }: NoKeyCardProps) {
  const name = keyedName(provider);
  return (
    <NoticeCard
      name="nokey"
      border={Palette.jadeBd}
      icon={<LogoMark size={14} />}
      heading="One step left — connect your AI"
      actions={
        <>
          <PrimaryButton onClick={onOpenSettings} style={{ padding: '9px 18px', fontSize: 13 }}>
            Open Settings
          </PrimaryButton>
          <RetryButton onClick={onRetry} />
        </>
      }
    >
      <p>
        {`Quorix uses your own AI key to think, so your questions stay between you and your provider. Add an ${name} key in Settings — it's stored only on this device and takes about a minute.`}
      </p>
    </NoticeCard>
  );
}
