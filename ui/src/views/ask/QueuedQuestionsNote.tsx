import { Palette } from '../../theme/palette';
import { useTexts } from '../../texts/texts';

/** That questions sent to Ask from outside (`--ask`, the shortcut) wait for the one being answered. */
export function QueuedQuestionsNote({ count }: { count: number }) {
  const T = useTexts();
  return (
    <p style={{ fontFamily: Palette.mono, fontSize: 11, color: Palette.ink2, margin: '0 0 10px 2px' }}>
      {T.plural('ask.queued', count)}
    </p>
  );
}
