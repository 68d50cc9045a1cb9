// The question fallback: when the company memory has no answer, the Ask view
// may put the question to the AI the user chose in Settings: Anthropic or
// OpenAI with the user's own key, or an OpenAI-compatible server on the
// user's own machines. The model never sees the company's documents, so the
// prompt says so, asks for no citations, and the answer is marked as the
// provider's own, with its name.
//
// Neither a key nor anything of the reply is ever logged.

import type { AiProviderId, ConfigObject } from '../model';
import { exchange, type ApiFailure, type ExchangeRequest } from './http';
import type { Answerer, ProviderAnswer } from './readers';

/** Fixed by the program, not settings. */
export const AnthropicApiBase = 'https://api.anthropic.com';
export const AnthropicModel = 'claude-sonnet-4-6';
export const OpenAiApiBase = 'https://api.openai.com';
// A current general model that still takes `max_tokens` (the reasoning
// models want `max_completion_tokens` instead), Sonnet's peer in OpenAI's range.
export const OpenAiModel = 'gpt-4.1';
export const ProviderTimeoutMs = 25_000;
const MaxTokens = 1000;

/** The chosen provider with what its request needs. */
export type ProviderSetup =
  | { provider: 'anthropic'; key: string }
  | { provider: 'openai'; key: string }
  /** An OpenAI-compatible server of the user's own: it asks no key. */
  | { provider: 'local'; address: string; model: string };

export interface ProviderPromptInput {
  /** The trimmed question, never empty. */
  question: string;
  /** A keyed provider's key is never empty here. */
  setup: ProviderSetup;
  workspaceName: string;
  /** null when the memory never reported its size. */
  docCount: number | null;
  connectedSourceIds: readonly string[];
}

export interface ProviderOptions {
  /** Tests only: a loopback stand-in for Anthropic's or OpenAI's host (a server of one's own has its address already). */
  base?: string;
  /** Tests only: a shorter time-out than the provider's 25 s. */
  timeoutMs?: number;
}

/**
 * Why the provider gave no answer, so the Ask view can say it in plain words.
 * It never carries the key or anything of the reply's text.
 */
export type ProviderFailureReason =
  | { reason: 'status'; status: number }
  | { reason: 'timeout' }
  | { reason: 'unreachable' }
  | { reason: 'unreadable' }
  /** A streamed reply whose provider sent its error event before any word (an overloaded model, most often). */
  | { reason: 'reported-error' };

export type ProviderFailure = { kind: 'failure' } & ProviderFailureReason;

export type ProviderOutcome = { kind: 'answer'; answer: ProviderAnswer } | ProviderFailure;

/**
 * The choice as the settings hold it. Empty text, and anything the host
 * would not have stored, is Anthropic, as the host's reach rule reads it.
 */
export function providerSetupOf(settings: ConfigObject): ProviderSetup {
  const text = (key: string) => {
    const value = settings[key];
    return typeof value === 'string' ? value : '';
  };
  switch (text('ai_provider')) {
    case 'openai':
      return { provider: 'openai', key: text('openai_key') };
    case 'local':
      return { provider: 'local', address: text('local_ai_address'), model: text('local_ai_model') };
    default:
      return { provider: 'anthropic', key: text('anthropic_key') };
  }
}

/** The key the provider needs and does not have yet, or null when it can be asked. */
export function missingKey(setup: ProviderSetup): Exclude<AiProviderId, 'local'> | null {
  return setup.provider !== 'local' && setup.key === '' ? setup.provider : null;
}

/** Who a question put to `setup` is answered by; never the key. */
export function answererOf(setup: ProviderSetup): Answerer {
  switch (setup.provider) {
    case 'anthropic':
      return { provider: 'anthropic', model: AnthropicModel };
    case 'openai':
      return { provider: 'openai', model: OpenAiModel };
    case 'local':
      return { provider: 'local', model: setup.model };
  }
}

/**
 * The info string of the fenced block the model ends its answer with: what
 * the view shows besides the prose (access level, related context,
 * follow-ups) as one small JSON object. Distinctive, so no code block of the
 * answer's own is taken for it, and it comes last, so a streamed answer can
 * be shown as it arrives and the block cut away.
 */
export const AnswerMetaTag = 'quorix-meta';
const AnswerMetaFence = '```' + AnswerMetaTag;

const MetaTemplate = JSON.stringify({ access_level: 'Manager', related: ['...'], followups: ['...'] });

export function providerSystemPrompt(input: Pick<ProviderPromptInput, 'workspaceName' | 'docCount' | 'connectedSourceIds'>): string {
  const sources = input.connectedSourceIds.length > 0 ? ` (${input.connectedSourceIds.join(', ')})` : '';
  // The count goes in as plain digits: the model reads it, not a person.
  const holds = input.docCount === null ? 'holds documents' : `holds ${String(Math.trunc(input.docCount))} documents`;
  return [
    `You are Quorix, the organizational brain for ${input.workspaceName || 'a company'}.`,
    `The company memory ${holds} from the company's connected sources${sources}, but it had no answer to this question, and you cannot see any of those documents.`,
    'Answer questions about operations, projects, commitments, people, and decisions.',
    '',
    'Rules:',
    '- Answer directly from general knowledge in Markdown, usually 3-5 sentences (a short list or table where it helps); never present a guess as a fact about this company',
    '- Cite no sources',
    "- If you do not know, say so plainly; don't invent names, figures, documents or dates",
    `- After the answer, end with one fenced block tagged ${AnswerMetaTag} holding one line of JSON, and write nothing after it:`,
    AnswerMetaFence,
    MetaTemplate,
    '```',
    '- access_level: one of Employee, Manager, Owner (match question sensitivity)',
    '- 1-2 related context items, 2-3 natural follow-up questions',
  ].join('\n');
}

/** Anthropic's Messages reply: the text of the first "text" element of its content, or empty text. */
export function messagesReplyText(body: unknown): string {
  const content = (body as { content?: unknown } | null)?.content;
  if (!Array.isArray(content)) return '';
  const block = content.find((element) => (element as { type?: unknown } | null)?.type === 'text') as
    | { text?: unknown }
    | undefined;
  return typeof block?.text === 'string' ? block.text : '';
}

/** A Chat Completions reply: the first choice's message text, or empty text. */
export function chatReplyText(body: unknown): string {
  const choices = (body as { choices?: unknown } | null)?.choices;
  if (!Array.isArray(choices)) return '';
  const content = (choices[0] as { message?: { content?: unknown } | null } | null)?.message?.content;
  return typeof content === 'string' ? content : '';
}

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : [];
}

export interface SplitAnswer {
  /** The answer's Markdown as it may be shown: never the block, nor the start of its opening line. */
  shown: string;
  /** What the block holds so far (its closing fence dropped), or null before its opening line. */
  meta: string | null;
}

/**
 * Splits the model's text into the answer and its trailing block. While the
 * text still grows (`growing`), a last line that could become the block's
 * opening line ("`", "```quo"…) is held back until it turns out otherwise; at
 * the end only a line that had begun the tag ("```q"…) is, so an answer that
 * ends with a code block keeps its closing fence.
 */
export function splitAnswerText(text: string, growing: boolean): SplitAnswer {
  for (let at = text.indexOf(AnswerMetaFence); at !== -1; at = text.indexOf(AnswerMetaFence, at + 1)) {
    if (at > 0 && text[at - 1] !== '\n') continue;
    const lineEnd = text.indexOf('\n', at);
    const tagRest = lineEnd === -1 ? text.slice(at + AnswerMetaFence.length) : text.slice(at + AnswerMetaFence.length, lineEnd);
    // "```quorix-metadata" would be another tag.
    if (tagRest.trim() !== '') continue;
    const body = lineEnd === -1 ? '' : text.slice(lineEnd + 1);
    const close = body.indexOf('```');
    return { shown: text.slice(0, at), meta: close === -1 ? body : body.slice(0, close) };
  }
  const lineStart = text.lastIndexOf('\n') + 1;
  const lastLine = text.slice(lineStart);
  const held = growing ? lastLine.length > 0 : lastLine.length > 3;
  if (held && lastLine.length < AnswerMetaFence.length && AnswerMetaFence.startsWith(lastLine)) {
    return { shown: text.slice(0, lineStart), meta: null };
  }
  return { shown: text, meta: null };
}

/** What the trailing block says; every field left empty that it does not hold. */
export function readAnswerMeta(meta: string | null): Pick<ProviderAnswer, 'access_level' | 'related' | 'followups'> {
  let parsed: unknown;
  try {
    parsed = meta === null ? null : JSON.parse(meta);
  } catch {
    parsed = null;
  }
  const fields = typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
  return {
    ...(typeof fields.access_level === 'string' && fields.access_level !== '' ? { access_level: fields.access_level } : {}),
    related: textList(fields.related),
    followups: textList(fields.followups),
  };
}

/** An answer by `answeredBy` from its Markdown and its block's fields. */
export function providerAnswerOf(answer: string, meta: string | null, answeredBy: Answerer): ProviderAnswer {
  return {
    origin: 'provider',
    answeredBy,
    answer,
    // Whatever the model cites, it has read none of it.
    sources: [],
    ...readAnswerMeta(meta),
  };
}

/**
 * The whole answer a model sent as one JSON value, as models asked for that
 * before: {"answer": "...", ...}, possibly in a fence. Undefined when the
 * text is no JSON value at all (Markdown), null when it is one without an
 * answer (a bare number, a list, an object without answer text).
 */
function readWholeJsonAnswer(modelText: string, answeredBy: Answerer): ProviderAnswer | null | undefined {
  let parsed: unknown;
  try {
    parsed = JSON.parse(modelText.replace(/```(json)?/g, '').trim());
  } catch {
    return undefined;
  }
  const fields = typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
  if (typeof fields.answer !== 'string' || fields.answer.trim() === '') return null;
  return providerAnswerOf(fields.answer, JSON.stringify(fields), answeredBy);
}

/**
 * Reads the model's whole text into an answer by `answeredBy`, or null when
 * it holds no answer: the Markdown before the trailing block, and the
 * block's fields (none when it sent no block).
 */
export function readProviderText(modelText: string, answeredBy: Answerer): ProviderAnswer | null {
  const whole = readWholeJsonAnswer(modelText, answeredBy);
  if (whole !== undefined) return whole;
  const { shown, meta } = splitAnswerText(modelText, false);
  const answer = shown.trim();
  return answer === '' ? null : providerAnswerOf(answer, meta, answeredBy);
}

/** Why the host's failure means no answer: a reply that broke off or could not be read was still the provider's. */
export function providerFailureOf({ reason }: ApiFailure): ProviderFailureReason {
  switch (reason) {
    case 'timeout':
      return { reason: 'timeout' };
    case 'broken-off':
    case 'not-json':
    case 'too-large':
      return { reason: 'unreadable' };
    default:
      return { reason: 'unreachable' };
  }
}

/** One message of the conversation as the providers take it. */
export interface ChatMessage {
  role: 'user' | 'assistant';
  content: string;
}

export interface ProviderRequest {
  url: string;
  request: ExchangeRequest;
  replyText: (body: unknown) => string;
}

// An error reply (a refused key, an exhausted quota, an overloaded model)
// holds no answer; its status says which, and its body is left unread.
const ReadOnSuccess = 'on-success';

/** How the request is asked for: the conversation before the question, and whether the reply comes as server-sent events. */
export interface RequestShape {
  earlier?: readonly ChatMessage[];
  stream?: boolean;
}

function chatCompletions(url: string, model: string, input: ProviderPromptInput, headers: ExchangeRequest['headers'], shape: RequestShape): ProviderRequest {
  return {
    url,
    request: {
      method: 'POST',
      headers,
      json: {
        model,
        messages: [{ role: 'system', content: providerSystemPrompt(input) }, ...(shape.earlier ?? []), { role: 'user', content: input.question }],
        max_tokens: MaxTokens,
        ...(shape.stream ? { stream: true } : {}),
      },
      read: ReadOnSuccess,
    },
    replyText: chatReplyText,
  };
}

/** Each provider's one request; the headers follow the Content-Type that the JSON body brings. */
export function providerRequest(input: ProviderPromptInput, base: string | undefined, shape: RequestShape = {}): ProviderRequest {
  const { setup } = input;
  switch (setup.provider) {
    case 'anthropic':
      return {
        url: `${base ?? AnthropicApiBase}/v1/messages`,
        request: {
          method: 'POST',
          headers: [
            ['x-api-key', setup.key],
            ['anthropic-version', '2023-06-01'],
          ],
          json: {
            model: AnthropicModel,
            max_tokens: MaxTokens,
            system: providerSystemPrompt(input),
            messages: [...(shape.earlier ?? []), { role: 'user', content: input.question }],
            ...(shape.stream ? { stream: true } : {}),
          },
          read: ReadOnSuccess,
        },
        replyText: messagesReplyText,
      };
    case 'openai':
      return chatCompletions(`${base ?? OpenAiApiBase}/v1/chat/completions`, OpenAiModel, input, [['Authorization', `Bearer ${setup.key}`]], shape);
    case 'local':
      // The host admits exactly <saved address without its trailing slashes>/chat/completions.
      return chatCompletions(`${setup.address.replace(/\/+$/, '')}/chat/completions`, setup.model, input, [], shape);
  }
}

export async function askProvider(input: ProviderPromptInput, options: ProviderOptions = {}): Promise<ProviderOutcome> {
  const { url, request, replyText } = providerRequest(input, options.base);
  const reply = await exchange(url, request, { timeoutMs: options.timeoutMs ?? ProviderTimeoutMs });
  if (reply.kind === 'failure') return { kind: 'failure', ...providerFailureOf(reply) };
  if (!reply.ok) return { kind: 'failure', reason: 'status', status: reply.status };
  const answer = readProviderText(replyText(reply.body), answererOf(input.setup));
  return answer ? { kind: 'answer', answer } : { kind: 'failure', reason: 'unreadable' };
}
