// The Ask view's conversation, as a small state machine outside Preact: each
// question goes to the memory, then to the provider (streamed, with the
// conversation's earlier turns), and its answer joins the thread below the
// ones before. The busy flag is the only guard, and a session that has been
// closed (the view was left) drops whatever its requests bring back later.
// Each finished turn is kept in the history, so the conversation comes back
// when the view opens again, after a restart too.

import { answererOf, missingKey, type ProviderFailureReason, type ProviderSetup } from '../../services/provider';
import { askMemory } from '../../services/memoryService';
import type { Answerer, AskAnswer, MemoryAnswer, ProviderAnswer } from '../../services/readers';
import type { ApiResult } from '../../services/http';
import * as HistoryApi from '../../host/history';
import { streamProvider, type EarlierTurn, type StreamedProviderOutcome, type StreamEnding, type StreamProviderInput } from '../../services/providerStream';
import { withoutDirectionControls } from '../../widgets/serviceText';
import { keptTurnKey, threadOfKept, type ShownTurn, type ThreadTurn } from './keptAnswer';
import { EnglishTexts, type Texts } from '../../texts/texts';

export type { ThreadTurn } from './keptAnswer';

export const ServiceTimeoutMs = 20_000;

export type AskErrorState = 'nokey' | 'offline' | null;

/**
 * What the "offline" card explains: whether the memory service failed or
 * answered without an answer, who was asked instead, and why they gave none.
 */
export interface OfflineCause {
  service: 'failed' | 'no-answer';
  provider: ProviderFailureReason;
  asked: Answerer;
}

/** The provider whose key the "nokey" card asks for. */
export type KeyedProvider = NonNullable<ReturnType<typeof missingKey>>;

/** The question being answered. */
export interface PendingTurn {
  /** The key its turn takes in the thread once answered. */
  key: string;
  question: string;
  /** The memory is asked first; the provider's answer streams and can be stopped. */
  stage: 'memory' | 'provider';
  /** Who writes the answer at the provider stage, else null. */
  answeredBy: Answerer | null;
}

export interface AskState {
  input: string;
  /** The trimmed text of the most recent question, for "Try again". */
  lastQuestion: string;
  /** The kept conversation the thread belongs to; null until its first turn is kept. */
  conversationId: number | null;
  /** The answered turns, oldest first. */
  turns: ThreadTurn[];
  pending: PendingTurn | null;
  busy: boolean;
  error: AskErrorState;
  /** Set together with the "offline" marker, else null. */
  offline: OfflineCause | null;
  /** Set together with the "nokey" marker, else null. */
  keyNeeded: KeyedProvider | null;
  /** Why the last turn was not kept, when its keep failed; else null. */
  keepNote: string | null;
  /** Why a conversation could not be opened, else null. */
  openNote: string | null;
  /** The turn to bring into view when a thread is opened or brought back (with the focus when chosen from a search). */
  shownTurn: ShownTurn | null;
  /** Goes up each time the kept history changes, so lists of it are read again. */
  historyRevision: number;
}

export const IdleAskState: AskState = {
  input: '',
  lastQuestion: '',
  conversationId: null,
  turns: [],
  pending: null,
  busy: false,
  error: null,
  offline: null,
  keyNeeded: null,
  keepNote: null,
  openNote: null,
  shownTurn: null,
  historyRevision: 0,
};

/** The answer of the latest turn, or null when the thread holds none. */
export function latestAnswer(state: AskState): AskAnswer | null {
  for (let index = state.turns.length - 1; index >= 0; index--) {
    const answer = state.turns[index].answer;
    if (answer !== null) return answer;
  }
  return null;
}

/** The earlier exchanges the provider is told, oldest first. */
export function earlierOf(turns: readonly ThreadTurn[]): EarlierTurn[] {
  return turns.flatMap((turn) => (turn.answer !== null && turn.answer.answer !== '' ? [{ question: turn.question, answer: turn.answer.answer }] : []));
}

/** The view's inputs, read at the moment of each question. */
export interface AskInputs {
  apiBase: string;
  tenantId: string;
  /** The AI that answers when the memory cannot, as the settings chose it. */
  provider: ProviderSetup;
  docCount: number | null;
  workspaceName: string;
  connectors: string[];
  /** The words of the notes, in the shown language; English when not given. */
  texts?: Texts;
}

/** The history calls the view makes. */
export type HistoryRequests = Pick<
  typeof HistoryApi,
  | 'listConversations'
  | 'searchHistory'
  | 'openConversation'
  | 'keepTurn'
  | 'renameConversation'
  | 'deleteConversation'
  | 'exportConversation'
  | 'openedConversation'
  | 'setOpenedConversation'
>;

export interface ProviderStreamOptions {
  onText: (textSoFar: string) => void;
  signal: AbortSignal;
}

export interface AskRequests {
  memory: (target: { apiBase: string; tenantId: string }, question: string) => Promise<ApiResult<MemoryAnswer | null>>;
  provider: (input: StreamProviderInput, options: ProviderStreamOptions) => Promise<StreamedProviderOutcome>;
  now: () => number;
  history: HistoryRequests;
}

export const DefaultAskRequests: AskRequests = {
  memory: (target, question) => askMemory(target, question, { timeoutMs: ServiceTimeoutMs }),
  provider: (input, options) => streamProvider(input, options),
  now: () => Date.now(),
  history: HistoryApi,
};

export interface AskSession {
  state: () => AskState;
  setInput: (text: string) => void;
  /** Asks `text`, or the input text when it is empty; resolves when the question has ended. */
  ask: (text?: string) => Promise<void>;
  /** Stops the answer that is streaming; what has arrived stays, marked stopped. */
  stop: () => void;
  /** Brings back the conversation that was open last time; once, when the view opens. */
  restore: () => Promise<void>;
  /** An empty thread; the next question starts a new kept conversation. */
  newConversation: () => Promise<void>;
  /** Shows a kept conversation, brought into view at `turnId` when given. */
  openConversation: (id: number, turnId?: number) => Promise<void>;
  /** The kept conversation `id` is gone: when it is the one shown, the thread starts empty. */
  forgetConversation: (id: number) => Promise<void>;
  /** The kept history changed elsewhere (a rename, a delete). */
  historyChanged: () => void;
  /** The view was left: nothing that arrives later changes anything. */
  close: () => void;
}

/** The conversation a finished turn is kept into; replaced when the thread is. */
interface Kept {
  id: number | null;
}

const lastTurnShown = (turns: readonly ThreadTurn[]): ShownTurn | null => (turns.length === 0 ? null : { key: turns[turns.length - 1].key, focus: false });

/** Turns answered in this view are told from those brought back by their keys. */
export const newTurnKey = (count: number) => `asked-${count}`;
export const isNewTurn = (turn: ThreadTurn) => turn.key.startsWith('asked-');

const silentAnswer = (answeredBy: Answerer): ProviderAnswer => ({ origin: 'provider', answeredBy, answer: '', sources: [], related: [], followups: [] });

export function createAskSession(
  inputs: () => AskInputs,
  onChange: (state: AskState) => void,
  requests: AskRequests = DefaultAskRequests,
  /** The streaming answer's text so far, each time more arrives ('' as a question starts). */
  onText: (textSoFar: string) => void = () => {},
): AskSession {
  const history = requests.history;
  const textsNow = () => inputs().texts ?? EnglishTexts;
  let state = IdleAskState;
  let closed = false;
  let turnCount = 0;
  let current: Kept = { id: null };
  let streaming: AbortController | null = null;
  // Host calls of the history run one after another: a turn is kept into the
  // conversation its earlier turns made, and the restore comes first.
  let keeping: Promise<unknown> = Promise.resolve();
  let restoring: Promise<void> = Promise.resolve();
  // The conversation open last time is shown only while the user has chosen no other.
  let restorable = true;
  let opening = 0;

  const update = (change: Partial<AskState>) => {
    if (closed) return;
    state = { ...state, ...change };
    onChange(state);
  };
  const inTurn = (step: () => Promise<unknown>) => {
    keeping = keeping.then(step, step);
    return keeping;
  };

  const showThread = (kept: Kept, turns: ThreadTurn[], change: Partial<AskState> = {}) => {
    current = kept;
    update({
      conversationId: kept.id,
      turns,
      input: '',
      lastQuestion: '',
      error: null,
      offline: null,
      keyNeeded: null,
      keepNote: null,
      openNote: null,
      shownTurn: null,
      ...change,
    });
  };

  const keep = (turn: ThreadTurn, askedAt: number) => {
    const into = current;
    const answer = turn.answer!;
    return inTurn(async () => {
      const kept = await history.keepTurn(into.id, {
        question: turn.question,
        answer: answer.answer,
        origin: answer.origin,
        ending: turn.ending,
        record: answer,
        asked_at: askedAt,
      });
      if (!kept.ok) {
        if (into === current) update({ keepNote: textsNow().t('ask.note.notKept', { reason: kept.error }) });
        return;
      }
      into.id = kept.value.conversation_id;
      update({ historyRevision: state.historyRevision + 1, ...(into === current ? { conversationId: into.id, keepNote: null } : {}) });
      if (into === current) await history.setOpenedConversation(into.id);
    });
  };

  const finish = (key: string, question: string, answer: AskAnswer, ending: StreamEnding) => {
    const askedAt = requests.now();
    const turn: ThreadTurn = { key, question, answer, ending };
    update({ turns: [...state.turns, turn], pending: null, busy: false });
    void keep(turn, askedAt);
  };

  const ask = async (text = '') => {
    // Sent, echoed and kept without direction controls, so each place shows
    // the words the service received, in their order.
    const question = withoutDirectionControls(text.trim() === '' ? state.input : text).trim();
    if (question === '' || state.busy || closed) return;
    const key = newTurnKey(++turnCount);
    update({
      lastQuestion: question,
      input: question,
      busy: true,
      pending: { key, question, stage: 'memory', answeredBy: null },
      error: null,
      offline: null,
      keyNeeded: null,
      openNote: null,
      shownTurn: null,
    });
    onText('');

    const given = inputs();
    const memory = await requests.memory({ apiBase: given.apiBase, tenantId: given.tenantId }, question);
    if (closed) return;
    if (memory.kind === 'ok' && memory.value !== null) {
      finish(key, question, memory.value, 'complete');
      return;
    }
    // Every other outcome is silent and leads to the provider, or to the key prompt.
    const keyNeeded = missingKey(given.provider);
    if (keyNeeded !== null) {
      update({ error: 'nokey', keyNeeded, busy: false, pending: null });
      return;
    }
    // The thread the provider is told of, with the one brought back first.
    await restoring;
    if (closed) return;
    const answeredBy = answererOf(given.provider);
    update({ pending: { key, question, stage: 'provider', answeredBy } });
    const controller = new AbortController();
    streaming = controller;
    const provided = await requests.provider(
      {
        question,
        setup: given.provider,
        workspaceName: given.workspaceName,
        docCount: given.docCount,
        connectedSourceIds: given.connectors,
        earlier: earlierOf(state.turns),
      },
      {
        onText: (textSoFar) => {
          if (!closed && streaming === controller) onText(textSoFar);
        },
        signal: controller.signal,
      },
    );
    streaming = null;
    if (closed) return;
    if (provided.kind === 'answer') {
      finish(key, question, provided.answer, controller.signal.aborted ? 'stopped' : provided.ending);
      return;
    }
    // Stopped before anything could be read: the question stays, with nothing under it.
    if (controller.signal.aborted) {
      finish(key, question, silentAnswer(answeredBy), 'stopped');
      return;
    }
    const reason: ProviderFailureReason = provided.reason === 'status' ? { reason: 'status', status: provided.status } : { reason: provided.reason };
    const service = memory.kind === 'ok' ? 'no-answer' : 'failed';
    update({ error: 'offline', offline: { service, provider: reason, asked: answeredBy }, busy: false, pending: null });
  };

  const restore = () => {
    restoring = (async () => {
      const opened = await history.openedConversation();
      if (!opened.ok || opened.value === null || !restorable || closed) return;
      const conversation = await history.openConversation(opened.value);
      if (!restorable || closed) return;
      restorable = false;
      if (!conversation.ok) {
        update({ openNote: textsNow().t('ask.note.lastNotOpened', { reason: conversation.error }) });
        return;
      }
      // No longer kept: the view starts with an empty thread.
      if (conversation.value === null) return;
      // A question asked meanwhile stays below the turns brought back, and is kept with them.
      current.id = conversation.value.id;
      const turns = [...threadOfKept(conversation.value.turns), ...state.turns];
      update({ conversationId: current.id, turns, shownTurn: state.busy ? null : lastTurnShown(turns) });
    })();
    void inTurn(() => restoring);
    return restoring;
  };

  const newConversation = () => {
    if (state.busy || closed) return Promise.resolve();
    restorable = false;
    opening++;
    showThread({ id: null }, []);
    return inTurn(() => history.setOpenedConversation(null)).then(() => {});
  };

  const openConversation = async (id: number, turnId?: number) => {
    if (state.busy || closed) return;
    restorable = false;
    const asked = ++opening;
    const opened = await history.openConversation(id);
    if (closed || asked !== opening || state.busy) return;
    if (!opened.ok) {
      update({ openNote: textsNow().t('ask.note.notOpened', { reason: opened.error }) });
      return;
    }
    if (opened.value === null) {
      update({ openNote: textsNow().t('ask.note.noLongerKept'), historyRevision: state.historyRevision + 1 });
      return;
    }
    const turns = threadOfKept(opened.value.turns);
    showThread({ id: opened.value.id }, turns, { shownTurn: turnId === undefined ? lastTurnShown(turns) : { key: keptTurnKey(turnId), focus: true } });
    await inTurn(() => history.setOpenedConversation(id));
  };

  const forgetConversation = async (id: number) => {
    update({ historyRevision: state.historyRevision + 1 });
    if (current.id !== id) return;
    // A question being answered stays, and is kept into a new conversation.
    current = { id: null };
    update({ conversationId: null, turns: [], keepNote: null, shownTurn: null });
    await inTurn(() => history.setOpenedConversation(null));
  };

  return {
    state: () => state,
    setInput: (input) => update({ input }),
    ask,
    stop: () => streaming?.abort(),
    restore,
    newConversation,
    openConversation,
    forgetConversation,
    historyChanged: () => update({ historyRevision: state.historyRevision + 1 }),
    close: () => {
      closed = true;
    },
  };
}

