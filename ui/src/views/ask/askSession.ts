// The Ask view's one operation, ask(text), as a small state machine outside
// Preact: idle → busy → answered | "nokey" | "offline". The busy flag is the
// only guard, and a session that has been closed (the view was left) drops
// whatever its requests bring back later.

import {
  askMemory,
  askProvider,
  type ApiResult,
  type AskAnswer,
  type MemoryAnswer,
  type ProviderFailureReason,
  type ProviderOutcome,
  type ProviderPromptInput,
} from '../../api';

export const ServiceTimeoutMs = 20_000;
export const MaxRecent = 6;

export type AskErrorState = 'nokey' | 'offline' | null;

export interface RecentQuestion {
  q: string;
  /** When the answer arrived, in milliseconds since the epoch; kept, not shown. */
  ts: number;
}

/**
 * What the "offline" card explains: whether the memory service failed or
 * answered without an answer, and why the provider gave none.
 */
export interface OfflineCause {
  service: 'failed' | 'no-answer';
  provider: ProviderFailureReason;
}

export interface AskState {
  input: string;
  lastQuestion: string;
  answer: AskAnswer | null;
  busy: boolean;
  error: AskErrorState;
  /** Set together with the "offline" marker, else null. */
  offline: OfflineCause | null;
  /** Newest first, at most six. */
  recent: RecentQuestion[];
}

export const IdleAskState: AskState = { input: '', lastQuestion: '', answer: null, busy: false, error: null, offline: null, recent: [] };

/** The view's inputs, read at the moment of each question. */
export interface AskInputs {
  apiBase: string;
  tenantId: string;
  anthropicKey: string;
  docCount: number | null;
  workspaceName: string;
  connectors: string[];
}

export interface AskRequests {
  memory: (target: { apiBase: string; tenantId: string }, question: string) => Promise<ApiResult<MemoryAnswer | null>>;
  provider: (input: ProviderPromptInput) => Promise<ProviderOutcome>;
  now: () => number;
}

export const DefaultAskRequests: AskRequests = {
  memory: (target, question) => askMemory(target, question, { timeoutMs: ServiceTimeoutMs }),
  provider: (input) => askProvider(input),
  now: () => Date.now(),
};

export interface AskSession {
  state: () => AskState;
  setInput: (text: string) => void;
  /** Asks `text`, or the input text when it is empty; resolves when the question has ended. */
  ask: (text?: string) => Promise<void>;
  /** The view was left: nothing that arrives later changes anything. */
  close: () => void;
}

export function createAskSession(inputs: () => AskInputs, onChange: (state: AskState) => void, requests: AskRequests = DefaultAskRequests): AskSession {
  let state = IdleAskState;
  let closed = false;

  const update = (change: Partial<AskState>) => {
    if (closed) return;
    state = { ...state, ...change };
    onChange(state);
  };

  const answered = (question: string, answer: AskAnswer) => {
    const recent = [{ q: question, ts: requests.now() }, ...state.recent].slice(0, MaxRecent);
    update({ answer, recent, busy: false });
  };

  const ask = async (text = '') => {
    const question = (text.trim() === '' ? state.input : text).trim();
    if (question === '' || state.busy || closed) return;
    update({ lastQuestion: question, input: question, busy: true, answer: null, error: null, offline: null });

    const given = inputs();
    const memory = await requests.memory({ apiBase: given.apiBase, tenantId: given.tenantId }, question);
    if (closed) return;
    if (memory.kind === 'ok' && memory.value !== null) {
      answered(question, memory.value);
      return;
    }
    // Every other outcome is silent and leads to the provider, or to the key prompt.
    if (given.anthropicKey === '') {
      update({ error: 'nokey', busy: false });
      return;
    }
    const provided = await requests.provider({
      question,
      key: given.anthropicKey,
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
    update({ error: 'offline', offline: { service: memory.kind === 'ok' ? 'no-answer' : 'failed', provider: reason }, busy: false });
  };

  return {
    state: () => state,
    setInput: (input) => update({ input }),
    ask,
    close: () => {
      closed = true;
    },
  };
}
