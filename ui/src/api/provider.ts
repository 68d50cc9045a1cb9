// The question fallback: when the company memory has no answer, the Ask view
// may put the question to the user's own Anthropic key. The model never sees
// the company's documents, so the prompt says so, asks for no citations, and
// the answer is marked as the provider's own.
//
// Neither the key nor anything of the reply is ever logged.

import { exchange, type ApiFailure } from './http';
import type { ProviderAnswer } from './readers';

/** Fixed by the program, not a setting. */
export const ProviderApiBase = 'https://api.anthropic.com';
export const ProviderModel = 'claude-sonnet-4-6';
export const ProviderTimeoutMs = 25_000;

export interface ProviderPromptInput {
  /** The trimmed question, never empty. */
  question: string;
  /** The user's Anthropic key, never empty. */
  key: string;
  workspaceName: string;
  /** null when the memory never reported its size. */
  docCount: number | null;
  connectedSourceIds: readonly string[];
}

export interface ProviderOptions {
  /** Tests only: a loopback stand-in for the provider's host. */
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
  | { reason: 'unreadable' };

export type ProviderFailure = { kind: 'failure' } & ProviderFailureReason;

export type ProviderOutcome = { kind: 'answer'; answer: ProviderAnswer } | ProviderFailure;

const ReplyTemplate = JSON.stringify({
  answer: '...',
  sources: [],
  access_level: 'Manager',
  related: ['...'],
  followups: ['...'],
});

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
    '- Answer directly in 3-5 sentences from general knowledge; never present a guess as a fact about this company',
    '- Cite no sources: the sources list stays empty',
    "- If you do not know, say so plainly; don't invent names, figures, documents or dates",
    '- access_level: one of Employee, Manager, Owner (match question sensitivity)',
    '- 1-2 related context items, 2-3 natural follow-up questions',
    '- Respond with ONLY valid JSON, no markdown fences:',
    ReplyTemplate,
  ].join('\n');
}

/** The text of the first "text" element of the reply's content, or empty text. */
function replyText(body: unknown): string {
  const content = (body as { content?: unknown } | null)?.content;
  if (!Array.isArray(content)) return '';
  const block = content.find((element) => (element as { type?: unknown } | null)?.type === 'text') as
    | { text?: unknown }
    | undefined;
  return typeof block?.text === 'string' ? block.text : '';
}

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : [];
}

/**
 * Reads the provider's reply body into an answer, or null. Fence markers
 * (with a directly following lower-case json) are removed before parsing;
 * an upper-case tag stays and spoils the parse, as the model was told to
 * send no fences at all.
 */
export function readProviderReply(body: unknown): ProviderAnswer | null {
  const text = replyText(body).replace(/```(json)?/g, '').trim();
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return null;
  const fields = parsed as Record<string, unknown>;
  if (typeof fields.answer !== 'string' || fields.answer.trim() === '') return null;
  return {
    origin: 'provider',
    answer: fields.answer,
    // Whatever the model cites, it has read none of it.
    sources: [],
    ...(typeof fields.access_level === 'string' && fields.access_level !== '' ? { access_level: fields.access_level } : {}),
    related: textList(fields.related),
    followups: textList(fields.followups),
  };
}

/** Why the host's failure means no answer: a reply that broke off or could not be read was still the provider's. */
function providerFailureOf({ reason }: ApiFailure): ProviderFailureReason {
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

export async function askProvider(input: ProviderPromptInput, options: ProviderOptions = {}): Promise<ProviderOutcome> {
  const reply = await exchange(
    `${options.base ?? ProviderApiBase}/v1/messages`,
    {
      method: 'POST',
      // After the Content-Type that the JSON body brings.
      headers: [
        ['x-api-key', input.key],
        ['anthropic-version', '2023-06-01'],
        ['anthropic-dangerous-direct-browser-access', 'true'],
      ],
      json: {
        model: ProviderModel,
        max_tokens: 1000,
        system: providerSystemPrompt(input),
        messages: [{ role: 'user', content: input.question }],
      },
      // An error reply (a refused key, an exhausted quota, an overloaded
      // model) holds no answer; its status says which, and its body is left unread.
      read: 'on-success',
    },
    { timeoutMs: options.timeoutMs ?? ProviderTimeoutMs },
  );
  if (reply.kind === 'failure') return { kind: 'failure', ...providerFailureOf(reply) };
  if (!reply.ok) return { kind: 'failure', reason: 'status', status: reply.status };
  const answer = readProviderReply(reply.body);
  return answer ? { kind: 'answer', answer } : { kind: 'failure', reason: 'unreadable' };
}
