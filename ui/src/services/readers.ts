// Pure readers of the memory service's JSON replies. Each takes whatever the
// service sent (already parsed) and returns a complete, typed record, so the
// views never look at raw reply fields or meet an exception.

import type { AiProviderId } from '../model';
import { jsonSummary } from '../format/jsonSummary';
import { fractionToPercent, scoreToPercent } from '../format/percent';

type Fields = Record<string, unknown>;

/** Replies are JSON objects; anything else is read as an empty one. */
function fieldsOf(value: unknown): Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Fields) : {};
}

function isEmpty(value: unknown): boolean {
  return value === undefined || value === null || value === false || value === 0 || value === '';
}

// A text field takes text, or a number written as text (ids often arrive as
// numbers); any other kind of value cannot be shown and counts as missing.
function asText(value: unknown): string | undefined {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return undefined;
}

/**
 * The "else" rule for text: the first of the named fields that holds text.
 * Absent, null, false, 0 and empty text are empty.
 */
function firstText(record: unknown, keys: readonly string[]): string | undefined {
  const fields = fieldsOf(record);
  for (const key of keys) {
    const text = isEmpty(fields[key]) ? undefined : asText(fields[key]);
    if (text !== undefined) return text;
  }
  return undefined;
}

// A list field takes the first present list, even an empty one; a value of
// another kind is skipped like a missing one.
function firstList(record: unknown, keys: readonly string[]): unknown[] | undefined {
  const fields = fieldsOf(record);
  return keys.map((key) => fields[key]).find(Array.isArray);
}

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : [];
}

/** A number taken whenever it is one, 0 included ("only when absent or null"). */
function numberOr<F extends number | null>(value: unknown, fallback: F): number | F {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/**
 * A count of things: a whole number from 0 up. Absent or null is 0, as the
 * service leaves out what it has none of. Any other value is no count, and
 * null, so nothing is shown for it: a negative, fractional or infinite count
 * (JSON's 1e400 reads as Infinity) was never measured, and one above
 * Number.MAX_SAFE_INTEGER has lost digits in parsing, so the figure shown
 * would not be the one sent.
 */
function countOf(value: unknown): number | null {
  if (value === undefined || value === null) return 0;
  return Number.isSafeInteger(value) && (value as number) >= 0 ? (value as number) : null;
}

/** A fraction from 0 to 1, or null for anything else. */
function fractionOrNull(value: unknown): number | null {
  return typeof value === 'number' && value >= 0 && value <= 1 ? value : null;
}

// --- Connectors -------------------------------------------------------------

/** `SourceCatalog` id to the service's slug; other sources have no connector. */
export const ConnectorSlugs = {
  google_drive: 'google-drive',
  gmail: 'gmail',
} as const;

export type ConnectorSourceId = keyof typeof ConnectorSlugs;
export type ConnectorSlug = (typeof ConnectorSlugs)[ConnectorSourceId];

export function connectorSlugOf(sourceId: string): ConnectorSlug | undefined {
  return Object.hasOwn(ConnectorSlugs, sourceId) ? ConnectorSlugs[sourceId as ConnectorSourceId] : undefined;
}

/** One connector status reply; the Sources view builds its `ConnectorState` from it. */
export interface ConnectorStatus {
  connected: boolean;
  /** The service's `last_sync_at` as sent, or null when absent or empty. */
  lastSyncAt: string | null;
  errors: number;
  lastError: string | null;
}

export function readConnectorStatus(reply: unknown): ConnectorStatus {
  const fields = fieldsOf(reply);
  const lastError = fields.last_error;
  return {
    // Only an explicit false of is_active overrides connected.
    connected: fields.connected === true && fields.is_active !== false,
    lastSyncAt: firstText(fields, ['last_sync_at']) ?? null,
    errors: numberOr(fields.consecutive_errors, 0),
    // An error that is not text is written as short JSON text, whatever its depth or size.
    lastError: lastError === undefined || lastError === null ? null : typeof lastError === 'string' ? lastError : jsonSummary(lastError),
  };
}

/** The sign-in address, or null when the reply holds none. */
export function readAuthUrl(reply: unknown): string | null {
  return firstText(reply, ['auth_url']) ?? null;
}

export function readSyncSuccess(reply: unknown): { documentsChanged: number | null } {
  return { documentsChanged: countOf(fieldsOf(reply).documents_changed) };
}

/** The reason of a refused sync, or null for the view's generic text. */
export function readSyncRefusal(reply: unknown): { detail: string | null } {
  return { detail: firstText(reply, ['detail']) ?? null };
}

export function readHealthVersion(reply: unknown): { version: string | null } {
  return { version: firstText(reply, ['version']) ?? null };
}

// --- Ingest status ----------------------------------------------------------

export interface IngestConnector {
  source_system: string;
  phase: string;
}

export interface IngestActivity {
  type: string;
  label: string;
  ago: string;
}

export interface IngestStatus {
  /** Each count is 0 when the service left it out, and null when it sent something that is no count. */
  knowledge_base: {
    total_documents: number | null;
    total_chunks: number | null;
    outdated_chunks: number | null;
  };
  connectors: IngestConnector[];
  recent_activity: IngestActivity[];
}

export const EmptyIngestStatus: IngestStatus = {
  knowledge_base: { total_documents: 0, total_chunks: 0, outdated_chunks: 0 },
  connectors: [],
  recent_activity: [],
};

// List entries that are not objects carry nothing to show and are left out.
function objectEntries(value: unknown): Fields[] {
  return Array.isArray(value) ? value.filter((entry: unknown): entry is Fields => fieldsOf(entry) === entry) : [];
}

export function readIngestStatus(reply: unknown): IngestStatus {
  const fields = fieldsOf(reply);
  const base = fieldsOf(fields.knowledge_base);
  return {
    knowledge_base: {
      total_documents: countOf(base.total_documents),
      total_chunks: countOf(base.total_chunks),
      outdated_chunks: countOf(base.outdated_chunks),
    },
    connectors: objectEntries(fields.connectors).map((entry) => ({
      source_system: asText(entry.source_system) ?? '',
      phase: asText(entry.phase) ?? '',
    })),
    recent_activity: objectEntries(fields.recent_activity).map((entry) => ({
      type: asText(entry.type) ?? '',
      label: asText(entry.label) ?? '',
      ago: asText(entry.ago) ?? '',
    })),
  };
}

/**
 * The share of chunks that are up to date, as a whole percentage. Null when
 * there is no share to take: a memory with no chunks is not "100 % fresh",
 * it holds nothing yet. Null too when the counts cannot both be true (more
 * outdated chunks than chunks) or one is no count: no share is made up.
 */
export function ingestFreshness(status: IngestStatus): number | null {
  const { total_chunks: total, outdated_chunks: outdated } = status.knowledge_base;
  if (total === null || outdated === null || outdated > total || total === 0) return null;
  return fractionToPercent((total - outdated) / total);
}

// --- Ask --------------------------------------------------------------------

export interface AskSource {
  title: string;
  /** "doc", "email" or "slack". */
  type: string;
  age: string;
}

/**
 * An answer drawn from the company memory. A score or access level the
 * service did not send is null, so the view shows nothing for it rather than
 * a figure nobody measured.
 */
export interface MemoryAnswer {
  origin: 'memory';
  answer: string;
  sources: AskSource[];
  /** A whole percentage, or null when the reply holds none. */
  confidence: number | null;
  /** A whole percentage, or null when the reply holds none. */
  freshness: number | null;
  /** The claimed access scope, or null when the reply names none. */
  access_level: string | null;
  related: string[];
  followups: string[];
}

/**
 * An answer written by the AI provider from general knowledge. It cites
 * nothing and carries no scores: the provider never sees the company's
 * documents, so the Ask view shows it with a notice instead.
 */
export interface ProviderAnswer {
  origin: 'provider';
  /** Who wrote it, so the view can name them. */
  answeredBy: Answerer;
  answer: string;
  sources: [];
  access_level?: string;
  related: string[];
  followups: string[];
}

/** The provider that wrote an answer, and the model it was asked for. */
export interface Answerer {
  provider: AiProviderId;
  model: string;
}

export type AskAnswer = MemoryAnswer | ProviderAnswer;

const MaxSources = 4;

function sourceType(sourceSystem: unknown): string {
  if (sourceSystem === 'gmail') return 'email';
  if (sourceSystem === 'slack') return 'slack';
  return 'doc';
}

function readAskSource(element: unknown): AskSource {
  return {
    title: firstText(element, ['title', 'doc_title', 'source_id']) ?? 'Document',
    type: sourceType(fieldsOf(element).source_system),
    age: firstText(element, ['age', 'ingested_ago']) ?? '',
  };
}

// 0 is a measured score and is kept. A score is a fraction up to 1 or a
// percentage up to 100; anything else (a negative, 1e308) measures nothing
// and is null like a missing one, rather than clamped into a believable figure.
function scoreOrNull(value: unknown): number | null {
  return typeof value === 'number' && value >= 0 && value <= 100 ? scoreToPercent(value) : null;
}

/** The service's ask reply as an answer, or null when it holds no answer text. */
export function readAskReply(reply: unknown): MemoryAnswer | null {
  const fields = fieldsOf(reply);
  const answer = firstText(fields, ['answer', 'synthesized_answer']) ?? '';
  if (answer === '') return null;
  return {
    origin: 'memory',
    answer,
    sources: (firstList(fields, ['sources', 'chunks']) ?? []).slice(0, MaxSources).map(readAskSource),
    confidence: scoreOrNull(fields.confidence),
    freshness: scoreOrNull(fields.freshness_score),
    access_level: firstText(fields, ['access_level', 'permission_scope']) ?? null,
    related: textList(fields.related),
    followups: textList(fields.followups),
  };
}

// --- Briefing ---------------------------------------------------------------

export interface NeedsAttentionEntry {
  text: string;
  /** "high", or another value shown like "medium". */
  urgency: string;
  source?: string;
}

export interface BriefingSections {
  what_happened: string[];
  needs_attention: NeedsAttentionEntry[];
  risks: string[];
  decisions_pending: string[];
}

export interface BriefingArtifact {
  title?: string;
  /** A fraction from 0 to 1; null when the service sent none, so no figure is made up for it. */
  confidence: number | null;
  /** A fraction from 0 to 1; null when the service sent none. */
  freshness_score: number | null;
  /** A whole number from 0 up; null when the service sent none or no count. */
  source_count: number | null;
  sections: BriefingSections;
}

// An entry is text or an object with text; one without text has nothing to
// show and is left out rather than drawn as an empty row.
function entryTexts(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry) => {
    const text = typeof entry === 'string' ? entry : asText(fieldsOf(entry).text);
    return text ? [text] : [];
  });
}

function attentionEntries(value: unknown): NeedsAttentionEntry[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry): NeedsAttentionEntry[] => {
    if (typeof entry === 'string') return entry ? [{ text: entry, urgency: '' }] : [];
    const fields = fieldsOf(entry);
    const text = asText(fields.text);
    if (!text) return [];
    const source = firstText(fields, ['source']);
    return [{ text, urgency: asText(fields.urgency) ?? '', ...(source ? { source } : {}) }];
  });
}

/**
 * The latest briefing, or null when the reply has no `sections` object and
 * the view keeps its sample. An empty object counts.
 */
export function readBriefing(reply: unknown): BriefingArtifact | null {
  const fields = fieldsOf(reply);
  if (fieldsOf(fields.sections) !== fields.sections) return null;
  const sections = fields.sections as Fields;
  const title = asText(fields.title);
  return {
    ...(title !== undefined ? { title } : {}),
    confidence: fractionOrNull(fields.confidence),
    freshness_score: fractionOrNull(fields.freshness_score),
    // Absent is unknown here, not 0: the view then names no number.
    source_count: typeof fields.source_count === 'number' ? countOf(fields.source_count) : null,
    sections: {
      what_happened: entryTexts(sections.what_happened),
      needs_attention: attentionEntries(sections.needs_attention),
      risks: entryTexts(sections.risks),
      decisions_pending: entryTexts(sections.decisions_pending),
    },
  };
}
