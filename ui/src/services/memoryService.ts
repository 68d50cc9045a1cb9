// The memory service's eight requests. Paths are appended to the service
// address unchanged and the tenant goes in unencoded: both are exactly what
// the user configured, and the service expects them as given.

import { DefaultServiceAddress } from '../model';
import { exchange, type ApiFailure, type ApiResult, type ExchangeRequest, type RequestOptions } from './http';
import {
  readAskReply,
  readAuthUrl,
  readBriefing,
  readConnectorStatus,
  readHealthVersion,
  readIngestStatus,
  readSyncRefusal,
  readSyncSuccess,
  type BriefingArtifact,
  type ConnectorSlug,
  type ConnectorStatus,
  type IngestStatus,
  type MemoryAnswer,
} from './readers';

export const DefaultTenantId = '00000000-0000-0000-0000-000000000001';

/** Where requests go and for whom. */
export interface ServiceTarget {
  apiBase: string;
  tenantId: string;
}

/** The service address: the configured `api_url` when it is non-empty text. */
export function serviceAddress(apiUrl: unknown): string {
  return typeof apiUrl === 'string' && apiUrl !== '' ? apiUrl : DefaultServiceAddress;
}

/** The tenant: the configured `tenant_id` when it is non-empty text. */
export function tenantIdOf(tenantId: unknown): string {
  return typeof tenantId === 'string' && tenantId !== '' ? tenantId : DefaultTenantId;
}

async function request<T>(
  url: string,
  exchangeRequest: ExchangeRequest,
  options: RequestOptions | undefined,
  read: (body: unknown, headMs: number) => T,
): Promise<ApiResult<T>> {
  const reply = await exchange(url, exchangeRequest, options);
  if (reply.kind === 'failure') return reply;
  if (!reply.ok) return { kind: 'status', status: reply.status };
  return { kind: 'ok', status: reply.status, value: read(reply.body, reply.headMs) };
}

function connectorPath({ apiBase }: ServiceTarget, slug: ConnectorSlug, tail = ''): string {
  return `${apiBase}/connectors/${slug}${tail}`;
}

/** GET /health for the shell's probe: only the status counts, the body is not read. */
export function getHealth(apiBase: string, options?: RequestOptions): Promise<ApiResult<{ latencyMs: number }>> {
  return request(`${apiBase}/health`, { method: 'GET', read: 'never' }, options, (_, headMs) => ({
    latencyMs: Math.round(headMs),
  }));
}

/**
 * GET /health for the Settings test: a success reply must be JSON, and its
 * `version` is read. The address is the one typed, perhaps not saved yet,
 * and the host is told so.
 */
export function getServiceVersion(apiBase: string, options?: RequestOptions): Promise<ApiResult<{ version: string | null }>> {
  return request(`${apiBase}/health`, { method: 'GET', read: 'on-success', typedAddress: true }, options, readHealthVersion);
}

/**
 * The tenant as a query parameter, its value encoded: a tenant holding "&",
 * "#" or "=" stays one value and cannot add parameters (a plain identifier
 * is unchanged).
 */
export function tenantQuery(target: ServiceTarget): string {
  return `tenant_id=${encodeURIComponent(target.tenantId)}`;
}

export function getConnectorStatus(
  target: ServiceTarget,
  slug: ConnectorSlug,
  options?: RequestOptions,
): Promise<ApiResult<ConnectorStatus>> {
  const url = connectorPath(target, slug, `/status?${tenantQuery(target)}`);
  return request(url, { method: 'GET', read: 'on-success' }, options, readConnectorStatus);
}

/** The provider's sign-in address; a success reply without one is a failure. */
export async function getAuthUrl(target: ServiceTarget, slug: ConnectorSlug, options?: RequestOptions): Promise<ApiResult<string>> {
  const url = connectorPath(target, slug, `/auth-url?${tenantQuery(target)}`);
  const result = await request(url, { method: 'GET', read: 'on-success' }, options, readAuthUrl);
  if (result.kind !== 'ok') return result;
  if (result.value === null) return { kind: 'failure', reason: 'unexpected-reply', message: 'the reply holds no sign-in address' };
  return { kind: 'ok', status: result.status, value: result.value };
}

export type SyncResult = ApiResult<{ documentsChanged: number | null }, { detail: string | null }>;

/** POST a sync. The reply is JSON whatever its status, since a refusal says why in `detail`. */
export async function syncConnector(target: ServiceTarget, slug: ConnectorSlug, options?: RequestOptions): Promise<SyncResult> {
  const reply = await exchange(
    connectorPath(target, slug, '/sync'),
    { method: 'POST', json: { tenant_id: target.tenantId }, read: 'always' },
    options,
  );
  if (reply.kind === 'failure') return reply;
  if (!reply.ok) return { kind: 'status', status: reply.status, ...readSyncRefusal(reply.body) };
  return { kind: 'ok', status: reply.status, value: readSyncSuccess(reply.body) };
}

/** A removal is done whatever the status (a 404 means already gone); only the network can fail it. */
export type RemovalResult = { kind: 'done'; status: number } | ApiFailure;

export async function removeConnector(target: ServiceTarget, slug: ConnectorSlug, options?: RequestOptions): Promise<RemovalResult> {
  const reply = await exchange(connectorPath(target, slug, `?${tenantQuery(target)}`), { method: 'DELETE', read: 'never' }, options);
  return reply.kind === 'failure' ? reply : { kind: 'done', status: reply.status };
}

/** GET /ingest/status; the service reports one memory, so no tenant is sent. */
export function getIngestStatus(apiBase: string, options?: RequestOptions): Promise<ApiResult<IngestStatus>> {
  return request(`${apiBase}/ingest/status`, { method: 'GET', read: 'on-success' }, options, readIngestStatus);
}

/** POST /ask. A success without answer text gives null, which sends the Ask view down its fallback path. */
export function askMemory(target: ServiceTarget, question: string, options?: RequestOptions): Promise<ApiResult<MemoryAnswer | null>> {
  return request(
    `${target.apiBase}/ask`,
    { method: 'POST', json: { tenant_id: target.tenantId, query: question.trim(), synthesize: true }, read: 'on-success' },
    options,
    readAskReply,
  );
}

/** GET the latest briefing; null when the reply holds no `sections` and the sample stays. */
export function getLatestBriefing(target: ServiceTarget, options?: RequestOptions): Promise<ApiResult<BriefingArtifact | null>> {
  const url = `${target.apiBase}/compiler/artifacts/latest?${tenantQuery(target)}`;
  return request(url, { method: 'GET', read: 'on-success' }, options, readBriefing);
}
