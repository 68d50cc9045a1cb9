// One kept conversation in the rail: choosing it opens it; its actions
// (rename, export, delete) are one step away, so the row stays one line.

import { useEffect, useRef, useState } from 'preact/hooks';
import type { ConversationSummary } from '../../../host/history';
import { Palette } from '../../../theme/palette';
import { ServiceText } from '../../../widgets/ServiceText';
import { withoutDirectionControls } from '../../../widgets/serviceText';
import { useTexts } from '../../../texts/texts';

interface HistoryRowProps {
  conversation: ConversationSummary;
  /** The conversation the thread shows. */
  current: boolean;
  onOpen: () => void;
  onRename: (title: string) => void;
  onExport: () => void;
  onDelete: () => void;
}

type RowMode = 'plain' | 'actions' | 'renaming' | 'deleting';

const smallButton = {
  fontFamily: Palette.mono,
  fontSize: 10.5,
  color: Palette.ink2,
  padding: '2px 6px',
  borderRadius: 4,
  flexShrink: 0,
} as const;

export function HistoryRow({ conversation, current, onOpen, onRename, onExport, onDelete }: HistoryRowProps) {
  const T = useTexts();
  const [mode, setMode] = useState<RowMode>('plain');
  const [title, setTitle] = useState(conversation.title);
  const fieldRef = useRef<HTMLInputElement>(null);
  const moreRef = useRef<HTMLButtonElement>(null);
  const confirmRef = useRef<HTMLButtonElement>(null);
  const shownTitle = withoutDirectionControls(conversation.title);

  useEffect(() => {
    if (mode === 'renaming') fieldRef.current?.select();
    if (mode === 'deleting') confirmRef.current?.focus();
  }, [mode]);

  // Back to the row's own button, where the step began.
  const done = () => {
    setMode('plain');
    requestAnimationFrame(() => moreRef.current?.focus());
  };

  if (mode === 'renaming') {
    return (
      <div data-history-row={conversation.id} style={{ padding: '4px 2px' }}>
        <input
          ref={fieldRef}
          type="text"
          aria-label={T.t('history.newName', { title: shownTitle })}
          value={title}
          maxLength={200}
          onInput={(event) => setTitle(event.currentTarget.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.isComposing) {
              event.preventDefault();
              const named = title.trim();
              if (named !== '' && named !== conversation.title) onRename(named);
              done();
            } else if (event.key === 'Escape') {
              event.preventDefault();
              event.stopPropagation();
              done();
            }
          }}
          onBlur={() => setMode('plain')}
          style={{
            width: '100%',
            background: Palette.bg1,
            border: `1px solid ${Palette.lineL}`,
            borderRadius: 6,
            color: Palette.ink0,
            fontSize: 12.5,
            fontFamily: Palette.sans,
            padding: '5px 8px',
          }}
        />
      </div>
    );
  }

  return (
    <div data-history-row={conversation.id} style={{ display: 'flex', flexDirection: 'column' }}>
      <div style={{ display: 'flex', alignItems: 'center', gap: 4 }}>
        <button
          type="button"
          data-history-open
          aria-current={current ? 'true' : undefined}
          title={shownTitle}
          onClick={onOpen}
          style={{
            display: 'flex',
            alignItems: 'baseline',
            gap: 8,
            flex: 1,
            minWidth: 0,
            textAlign: 'left',
            padding: '7px 6px',
            borderRadius: 6,
            fontSize: 12.5,
            lineHeight: 1.45,
            fontFamily: Palette.sans,
            color: current ? Palette.ink0 : Palette.ink3,
          }}
        >
          <span aria-hidden="true" style={{ flexShrink: 0, color: current ? Palette.jade : undefined }}>
            ↺
          </span>
          <span style={{ flex: 1, minWidth: 0, whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>
            {/* Titles come from a file on disk: each is its own run, without direction controls. */}
            <ServiceText text={conversation.title} />
          </span>
        </button>
        <button
          ref={moreRef}
          type="button"
          aria-label={T.t('history.actions', { title: shownTitle })}
          aria-expanded={mode === 'actions'}
          onClick={() => setMode(mode === 'actions' ? 'plain' : 'actions')}
          style={{ ...smallButton, fontSize: 13, lineHeight: 1 }}
        >
          ⋯
        </button>
      </div>
      {mode === 'actions' && (
        <div style={{ display: 'flex', flexWrap: 'wrap', gap: 4, padding: '0 4px 6px 24px' }}>
          <button
            type="button"
            onClick={() => {
              setTitle(conversation.title);
              setMode('renaming');
            }}
            style={smallButton}
          >
            {T.t('history.rename')}
          </button>
          <button
            type="button"
            onClick={() => {
              done();
              onExport();
            }}
            style={smallButton}
          >
            {T.t('history.export')}
          </button>
          <button type="button" onClick={() => setMode('deleting')} style={{ ...smallButton, color: Palette.rose }}>
            {T.t('history.delete')}
          </button>
        </div>
      )}
      {mode === 'deleting' && (
        <div
          role="group"
          aria-label={T.t('history.deleteTitle', { title: shownTitle })}
          onKeyDown={(event) => {
            if (event.key === 'Escape') {
              event.stopPropagation();
              done();
            }
          }}
          style={{ display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: 6, padding: '0 4px 8px 24px', fontSize: 11.5, color: Palette.ink1 }}
        >
          <span>{T.t('history.deleteConfirm')}</span>
          <button
            ref={confirmRef}
            type="button"
            onClick={() => {
              setMode('plain');
              onDelete();
            }}
            style={{ ...smallButton, color: Palette.rose, border: `1px solid ${Palette.roseBd}` }}
          >
            {T.t('history.delete')}
          </button>
          <button type="button" onClick={done} style={smallButton}>
            {T.t('action.cancel')}
          </button>
        </div>
      )}
    </div>
  );
}
