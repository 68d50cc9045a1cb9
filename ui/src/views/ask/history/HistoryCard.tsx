// The rail's history: past conversations, newest first and a page at a
// time, each reopened by a click; and a search through every kept turn.

import { useState } from 'preact/hooks';
import type { ConversationSummary } from '../../../host/history';
import { Palette } from '../../../theme/palette';
import { ServiceText } from '../../../widgets/ServiceText';
import type { HistoryRequests } from '../askSession';
import { HistoryRow } from './HistoryRow';
import { MarkedSnippet } from './MarkedSnippet';
import { useHistoryList } from './useHistoryList';
import { useHistorySearch } from './useHistorySearch';
import { useTexts } from '../../../texts/texts';

interface HistoryCardProps {
  requests: HistoryRequests;
  /** Changes whenever the kept history does. */
  revision: number;
  /** The conversation the thread shows, or null. */
  currentId: number | null;
  onOpen: (id: number, turnId?: number) => void;
  /** A conversation was deleted. */
  onDeleted: (id: number) => void;
}

const noteStyle = { fontSize: 11, lineHeight: 1.5, color: Palette.ink2, padding: '6px 6px 2px', overflowWrap: 'anywhere' } as const;

export function HistoryCard({ requests, revision, currentId, onOpen, onDeleted }: HistoryCardProps) {
  const T = useTexts();
  const list = useHistoryList(requests, revision);
  const [words, setWords] = useState('');
  const search = useHistorySearch(requests, words);
  // What the last action came to: an export's path, or why one failed.
  const [note, setNote] = useState<string | null>(null);

  const rename = async (conversation: ConversationSummary, title: string) => {
    list.change(conversation.id, { ...conversation, title });
    const renamed = await requests.renameConversation(conversation.id, title);
    if (renamed.ok) {
      setNote(null);
      return;
    }
    list.change(conversation.id, conversation);
    setNote(T.t('history.renameFailed', { reason: renamed.error }));
  };

  const remove = async (conversation: ConversationSummary) => {
    const deleted = await requests.deleteConversation(conversation.id);
    if (!deleted.ok) {
      setNote(T.t('history.deleteFailed', { reason: deleted.error }));
      return;
    }
    setNote(null);
    list.change(conversation.id, null);
    onDeleted(conversation.id);
  };

  const exportOne = async (conversation: ConversationSummary) => {
    const exported = await requests.exportConversation(conversation.id);
    if (!exported.ok) setNote(T.t('history.exportFailed', { reason: exported.error }));
    // Cancelled in the save dialog: nothing to say.
    else if (exported.value !== null) setNote(T.t('history.exported', { path: exported.value.path }));
  };

  const searching = words.trim() !== '';

  return (
    <section
      aria-label={T.t('history.title')}
      style={{ background: Palette.bg2, border: `1px solid ${Palette.line}`, borderRadius: 12, padding: '14px 14px 10px', minWidth: 0 }}
    >
      <h2 style={{ fontFamily: Palette.mono, fontSize: 10, fontWeight: 700, letterSpacing: '0.16em', textTransform: 'uppercase', color: Palette.ink2, marginBottom: 8 }}>
        {T.t('history.title')}
      </h2>
      <input
        type="search"
        aria-label={T.t('history.search')}
        placeholder={T.t('history.search')}
        value={words}
        onInput={(event) => setWords(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === 'Escape' && words !== '') {
            event.stopPropagation();
            setWords('');
          }
        }}
        style={{
          width: '100%',
          background: Palette.bg1,
          border: `1px solid ${Palette.line}`,
          borderRadius: 6,
          color: Palette.ink0,
          fontSize: 12,
          fontFamily: Palette.sans,
          padding: '6px 8px',
          marginBottom: 6,
        }}
      />
      {searching ? <SearchResults search={search} onOpen={onOpen} /> : conversationList()}
      <p role="status" data-history-note style={{ ...noteStyle, display: note === null ? 'none' : undefined }}>
        {note}
      </p>
    </section>
  );

  // Called, not mounted as a component: a component made in each render would lose the rows' state.
  function conversationList() {
    return (
      <div style={{ display: 'flex', flexDirection: 'column' }}>
        {list.conversations.map((conversation) => (
          <HistoryRow
            key={conversation.id}
            conversation={conversation}
            current={conversation.id === currentId}
            onOpen={() => onOpen(conversation.id)}
            onRename={(title) => void rename(conversation, title)}
            onExport={() => void exportOne(conversation)}
            onDelete={() => void remove(conversation)}
          />
        ))}
        {list.conversations.length === 0 && list.error === null && <p style={noteStyle}>{T.t('history.empty')}</p>}
        {list.error !== null && <p data-history-error style={noteStyle}>{T.t('history.unreadable', { reason: list.error })}</p>}
        {list.next !== null && (
          <button type="button" onClick={list.showMore} style={{ fontFamily: Palette.mono, fontSize: 10.5, color: Palette.ink1, padding: '6px', textAlign: 'left', borderRadius: 4 }}>
            {T.t('history.showMore')}
          </button>
        )}
      </div>
    );
  }
}

function SearchResults({ search, onOpen }: { search: ReturnType<typeof useHistorySearch>; onOpen: (id: number, turnId: number) => void }) {
  const T = useTexts();
  if (search.state === 'failed') return <p style={noteStyle}>{T.t('history.searchFailed', { reason: search.error })}</p>;
  if (search.state !== 'found') return <p style={noteStyle}>{T.t('history.searching')}</p>;
  if (search.hits.length === 0) return <p style={noteStyle}>{T.t('history.nothingFound')}</p>;
  return (
    <ul aria-label={T.t('history.results')} style={{ listStyle: 'none', display: 'flex', flexDirection: 'column' }}>
      {search.hits.map((hit) => (
        <li key={hit.turn_id}>
          <button
            type="button"
            data-history-hit={hit.turn_id}
            onClick={() => onOpen(hit.conversation_id, hit.turn_id)}
            style={{ display: 'block', width: '100%', textAlign: 'left', padding: '7px 6px', borderRadius: 6, fontFamily: Palette.sans }}
          >
            <span style={{ display: 'block', fontSize: 10.5, color: Palette.ink3, whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>
              <ServiceText text={hit.title} />
            </span>
            <span style={{ display: 'block', fontSize: 12, lineHeight: 1.5, color: Palette.ink1, overflowWrap: 'anywhere' }}>
              <MarkedSnippet snippet={hit.snippet} marks={hit.marks} />
            </span>
          </button>
        </li>
      ))}
    </ul>
  );
}
