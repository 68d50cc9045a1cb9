// The Ask view's one operation, ask(text), as a small state machine outside
// Preact: idle → busy → answered | "nokey" | "offline". The busy flag is the
// only guard, and a session that has been closed (the view was left) drops
// whatever its requests bring back later. Beside it, the recent questions,
// kept on this device through the host's preferences.

import {
  answererOf,
  askMemory,
  askProvider,
  loadPreferences,
  missingKey,
  savePreferences,
  type Answerer,
  type ApiResult,
  type AskAnswer,
  type MemoryAnswer,
  type ProviderFailureReason,
  type ProviderOutcome,
  type ProviderPromptInput,
  type ProviderSetup,
  type KeptQuestion,
} from '../../api';
import type { HostResult } from '../../model';
import { withoutDirectionControls } from '../../widgets/serviceText';

export const ServiceTimeoutMs = 20_000;
export const MaxRecent = 6;

export type AskErrorState = 'nokey' | 'offline' | null;

export interface RecentQuestion {
  q: string;
  /** When the answer arrived, in milliseconds since the epoch; kept, not shown. */
  ts: number;
}

// The host refuses a whole list holding a question longer than this (in
// UTF-8 bytes); such a question stays on screen but is not kept.
const KeptQuestionBytes = 4000;
const utf8 = new TextEncoder();

export function recentFromKept(kept: KeptQuestion[]): RecentQuestion[] {
  return kept.slice(0, MaxRecent).map(({ question, asked_at }) => ({ q: question, ts: asked_at }));
}

/** The list as the host keeps it, without what it would refuse. */
export function keptFromRecent(recent: RecentQuestion[]): KeptQuestion[] {
  return recent
    .filter(({ q, ts }) => q !== '' && utf8.encode(q).length <= KeptQuestionBytes && Number.isSafeInteger(ts) && ts >= 0)
    .map(({ q, ts }) => ({ question: q, asked_at: ts }));
}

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

export interface AskState {
  input: string;
  lastQuestion: string;
  answer: AskAnswer | null;
  busy: boolean;
  error: AskErrorState;
  /** Set together with the "offline" marker, else null. */
  offline: OfflineCause | null;
  /** Set together with the "nokey" marker, else null. */
  keyNeeded: KeyedProvider | null;
  /** Newest first, at most six. */
  recent: RecentQuestion[];
  /** Why the list on screen is not what this device keeps, when the last save failed; else null. */
  recentNote: string | null;
}

export const IdleAskState: AskState = {
  input: '',
  lastQuestion: '',
  answer: null,
  busy: false,
  error: null,
  offline: null,
  keyNeeded: null,
  recent: [],
  recentNote: null,
};

/** The view's inputs, read at the moment of each question. */
export interface AskInputs {
  apiBase: string;
  tenantId: string;
  /** The AI that answers when the memory cannot, as the settings chose it. */
  provider: ProviderSetup;
  docCount: number | null;
  workspaceName: string;
  connectors: string[];
}

export interface AskRequests {
  memory: (target: { apiBase: string; tenantId: string }, question: string) => Promise<ApiResult<MemoryAnswer | null>>;
  provider: (input: ProviderPromptInput) => Promise<ProviderOutcome>;
  now: () => number;
  /** The recent questions this device keeps, newest first. */
  loadRecent: () => Promise<HostResult<KeptQuestion[]>>;
  /** Keeps `recent` in place of the list kept before. */
  saveRecent: (recent: KeptQuestion[]) => Promise<HostResult<unknown>>;
}

export const DefaultAskRequests: AskRequests = {
  memory: (target, question) => askMemory(target, question, { timeoutMs: ServiceTimeoutMs }),
  provider: (input) => askProvider(input),
  now: () => Date.now(),
  loadRecent: async () => {
    const loaded = await loadPreferences();
    return loaded.ok ? { ok: true, value: loaded.value.recent_questions } : loaded;
  },
  saveRecent: (recent) => savePreferences({ recent_questions: recent }),
};

export interface AskSession {
  state: () => AskState;
  setInput: (text: string) => void;
  /** Asks `text`, or the input text when it is empty; resolves when the question has ended. */
  ask: (text?: string) => Promise<void>;
  /** Lays the questions kept on this device under those answered since the session began; once, when the view opens. */
  restoreRecent: () => Promise<void>;
  /** Empties the recent list, on screen and on this device. */
  clearRecent: () => Promise<void>;
  /** The view was left: nothing that arrives later changes anything. */
  close: () => void;
}

export function createAskSession(inputs: () => AskInputs, onChange: (state: AskState) => void, requests: AskRequests = DefaultAskRequests): AskSession {
  let state = IdleAskState;
  let closed = false;
  // Loads and saves of the list run one after another, each save with the
  // list as it is when its turn comes: an answer that lands before the kept
  // list is read cannot save over it, and the last save wins.
  let keeping: Promise<void> = Promise.resolve();
  // A clear before the kept list is read makes that list stale.
  let restorable = true;

  const update = (change: Partial<AskState>) => {
    if (closed) return;
    state = { ...state, ...change };
    onChange(state);
  };

  // A failure leaves the list on screen as it is and says so quietly.
  const keep = () => {
    keeping = keeping.then(async () => {
      const recent = state.recent;
      const saved = await requests.saveRecent(keptFromRecent(recent));
      const note = saved.ok
        ? null
        : recent.length === 0
          ? `The questions kept before could not be cleared on this device (${saved.error}).`
          : `Not kept for next time (${saved.error}).`;
      if (note !== state.recentNote) update({ recentNote: note });
    });
    return keeping;
  };

  const answered = (question: string, answer: AskAnswer) => {
    const recent = [{ q: question, ts: requests.now() }, ...state.recent].slice(0, MaxRecent);
    update({ answer, recent, busy: false });
    void keep();
  };

  const ask = async (text = '') => {
    // Sent, echoed and kept without direction controls, so each place shows
    // the words the service received, in their order.
    const question = withoutDirectionControls(text.trim() === '' ? state.input : text).trim();
    if (question === '' || state.busy || closed) return;
    update({ lastQuestion: question, input: question, busy: true, answer: null, error: null, offline: null, keyNeeded: null });

    const given = inputs();
    const memory = await requests.memory({ apiBase: given.apiBase, tenantId: given.tenantId }, question);
    if (closed) return;
    if (memory.kind === 'ok' && memory.value !== null) {
      answered(question, memory.value);
      return;
    }
    // Every other outcome is silent and leads to the provider, or to the key prompt.
    const keyNeeded = missingKey(given.provider);
    if (keyNeeded !== null) {
      update({ error: 'nokey', keyNeeded, busy: false });
      return;
    }
    const provided = await requests.provider({
      question,
      setup: given.provider,
      workspaceName: given.workspaceName,
      docCount: given.docCount,
      connectedSourceIds: given.connectors,
    });
    if (closed) return;
    if (provided.kind === 'answer') {
      answered(question, provided.answer);
      return;
    }
    const reason: ProviderFailureReason = provided.reason === 'status' ? { reason: 'status', status: provided.status } : { reason: provided.reason };
    const service = memory.kind === 'ok' ? 'no-answer' : 'failed';
    update({ error: 'offline', offline: { service, provider: reason, asked: answererOf(given.provider) }, busy: false });
  };

  const restoreRecent = () => {
    keeping = keeping.then(async () => {
      const kept = await requests.loadRecent();
      // Unread, the list starts empty; nothing on screen claims otherwise.
      if (!kept.ok || !restorable) return;
      restorable = false;
      update({ recent: [...state.recent, ...recentFromKept(kept.value)].slice(0, MaxRecent) });
    });
    return keeping;
  };

  const clearRecent = () => {
    restorable = false;
    update({ recent: [] });
    return keep();
  };

  return {
    state: () => state,
    setInput: (input) => update({ input }),
    ask,
    restoreRecent,
    clearRecent,
    close: () => {
      closed = true;
    },
  };
}
