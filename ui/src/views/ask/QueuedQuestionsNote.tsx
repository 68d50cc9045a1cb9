import { Palette } from '../../theme/palette';

/** That questions sent to Ask from outside (`--ask`, the shortcut) wait for the one being answered. */
export function QueuedQuestionsNote({ count }: { count: number }) {
  return (
    <p style={{ fontFamily: Palette.mono, fontSize: 11, color: Palette.ink2, margin: '0 0 10px 2px' }}>
      {count === 1 ? '1 more question waits its turn' : `${count} more questions wait their turn`}
    </p>
  );
}
