import { describe, expect, it } from 'vitest';
import { fractionToPercent } from '../format/percent';
import {
  EmptyIngestStatus,
  connectorSlugOf,
  ingestFreshness,
  readAskReply,
  readAuthUrl,
  readBriefing,
  readConnectorStatus,
  readHealthVersion,
  readIngestStatus,
  readSyncRefusal,
  readSyncSuccess,
  type IngestStatus,
} from './readers';

describe('the else rule', () => {
  it.each([
    ['absent', {}, 'Manager'],
    ['null', { access_level: null }, 'Manager'],
    ['false', { access_level: false }, 'Manager'],
    ['0', { access_level: 0 }, 'Manager'],
    ['empty text', { access_level: '' }, 'Manager'],
    ['white space, which is text', { access_level: ' ' }, ' '],
    ['text', { access_level: 'Owner' }, 'Owner'],
  ])('passes over a first field that is %s', (_, fields, level) => {
    expect(readAskReply({ answer: 'a', permission_scope: 'Manager', ...fields })?.access_level).toBe(level);
  });

  it('reads a reply that is not an object as an empty one', () => {
    expect(readAskReply(['answer'])).toBeNull();
    expect(readConnectorStatus(null)).toMatchObject({ connected: false, errors: 0 });
  });
});

describe('connector slugs', () => {
  it.each([
    ['google_drive', 'google-drive'],
    ['gmail', 'gmail'],
    ['local_folders', undefined],
    ['slack', undefined],
    ['toString', undefined],
  ])('%s → %s', (id, slug) => {
    expect(connectorSlugOf(id)).toBe(slug);
  });
});

describe('readConnectorStatus', () => {
  it.each([
    ['connected', { connected: true }, true],
    ['is_active false overrides connected', { connected: true, is_active: false }, false],
    ['is_active null does not', { connected: true, is_active: null }, true],
    ['connected must be true itself', { connected: 'true' }, false],
    ['not connected', { connected: false, is_active: true }, false],
  ])('%s', (_, reply, connected) => {
    expect(readConnectorStatus(reply).connected).toBe(connected);
  });

  it('reads a source in trouble', () => {
    const lastError = 'x'.repeat(120);
    expect(
      readConnectorStatus({ connected: true, is_active: true, consecutive_errors: 2, last_error: lastError, last_sync_at: '2026-06-02T08:00:00Z' }),
    ).toEqual({ connected: true, lastSyncAt: '2026-06-02T08:00:00Z', errors: 2, lastError });
  });

  it('fills what is missing', () => {
    expect(readConnectorStatus({ last_sync_at: '', consecutive_errors: null })).toEqual({
      connected: false,
      lastSyncAt: null,
      errors: 0,
      lastError: null,
    });
  });

  it('writes an error that is not text as JSON text', () => {
    expect(readConnectorStatus({ last_error: { code: 'invalid_grant' } }).lastError).toBe('{"code":"invalid_grant"}');
  });
});

describe('small replies', () => {
  it.each([
    [{ auth_url: 'https://accounts.example/o' }, 'https://accounts.example/o'],
    [{ auth_url: '' }, null],
    [{}, null],
  ])('auth url of %j', (reply, url) => {
    expect(readAuthUrl(reply)).toBe(url);
  });

  it.each([
    [{ documents_changed: 12 }, 12],
    [{}, 0],
    [{ documents_changed: null }, 0],
    [{ documents_changed: 0 }, 0],
    [{ documents_changed: -5 }, null],
    [{ documents_changed: 2.5 }, null],
    [{ documents_changed: '12' }, null],
  ])('sync success %j changes %s documents', (reply, changed) => {
    expect(readSyncSuccess(reply)).toEqual({ documentsChanged: changed });
  });

  it.each([
    [{ detail: 'Token expired' }, 'Token expired'],
    [{ detail: '' }, null],
    [{}, null],
  ])('sync refusal %j says %s', (reply, detail) => {
    expect(readSyncRefusal(reply)).toEqual({ detail });
  });

  it.each([
    [{ version: '1.4.2' }, '1.4.2'],
    [{ version: '' }, null],
    [{}, null],
  ])('health %j has version %s', (reply, version) => {
    expect(readHealthVersion(reply)).toEqual({ version });
  });
});

describe('readIngestStatus', () => {
  it('reads a reply without knowledge_base or lists as an empty memory', () => {
    expect(readIngestStatus({})).toEqual(EmptyIngestStatus);
    expect(readIngestStatus('busy')).toEqual(EmptyIngestStatus);
  });

  it('defaults each missing count and entry field on its own', () => {
    expect(
      readIngestStatus({
        knowledge_base: { total_documents: 1532 },
        connectors: [{ source_system: 'gmail', phase: 'syncing' }, { source_system: 'google_drive' }, 'stray'],
        recent_activity: [{ type: 'warn', label: 'Skipped 2 files', ago: '2h ago' }, { label: 'Indexed' }],
      }),
    ).toEqual({
      knowledge_base: { total_documents: 1532, total_chunks: 0, outdated_chunks: 0 },
      connectors: [
        { source_system: 'gmail', phase: 'syncing' },
        { source_system: 'google_drive', phase: '' },
      ],
      recent_activity: [
        { type: 'warn', label: 'Skipped 2 files', ago: '2h ago' },
        { type: '', label: 'Indexed', ago: '' },
      ],
    });
  });

  const withChunks = (total_chunks: number, outdated_chunks: number): IngestStatus => ({
    ...EmptyIngestStatus,
    knowledge_base: { total_documents: 0, total_chunks, outdated_chunks },
  });

  it.each([
    [200, 30, 85],
    [200, 20, 90],
    [8, 1, 88],
    [0, 0, null],
  ])('freshness of %d chunks with %d outdated is %s', (total, outdated, freshness) => {
    expect(ingestFreshness(withChunks(total, outdated))).toBe(freshness);
  });
});

describe('readAskReply', () => {
  it('maps a full reply', () => {
    expect(
      readAskReply({
        answer: 'Phoenix is 11 days behind.',
        sources: [{ title: 'Programme v14.xlsx', source_system: 'google_drive', age: '1d ago' }],
        confidence: 0.93,
        freshness_score: 0.97,
        access_level: 'Manager',
        related: ['Steel late twice'],
        followups: ['Why?'],
      }),
    ).toEqual({
      origin: 'memory',
      answer: 'Phoenix is 11 days behind.',
      sources: [{ title: 'Programme v14.xlsx', type: 'doc', age: '1d ago' }],
      confidence: 93,
      freshness: 97,
      access_level: 'Manager',
      related: ['Steel late twice'],
      followups: ['Why?'],
    });
  });

  it.each([
    ['an empty answer falls to synthesized_answer', { answer: '', synthesized_answer: 'From synthesis' }, 'From synthesis'],
    ['a null answer too', { answer: null, synthesized_answer: 'From synthesis' }, 'From synthesis'],
    ['answer comes first', { answer: 'Direct', synthesized_answer: 'From synthesis' }, 'Direct'],
  ])('%s', (_, reply, answer) => {
    expect(readAskReply(reply)?.answer).toBe(answer);
  });

  it.each([{}, { answer: '', synthesized_answer: '' }, { answer: 0 }, null])('gives no answer for %j', (reply) => {
    expect(readAskReply(reply)).toBeNull();
  });

  it.each([
    [0.87, 87],
    [87, 87],
    [1, 100],
    [0, 0],
    [0.875, 88],
    [0.934, 93],
    [undefined, null],
    [null, null],
    ['high', null],
  ])('confidence %j gives %s', (confidence, percent) => {
    expect(readAskReply({ answer: 'a', confidence })?.confidence).toBe(percent);
  });

  it.each([
    [0.895, 90],
    [97, 97],
    [0, 0],
    [undefined, null],
    [null, null],
  ])('freshness_score %j gives %s', (freshness_score, percent) => {
    expect(readAskReply({ answer: 'a', freshness_score })?.freshness).toBe(percent);
  });

  it('keeps the first four of seven sources, in order', () => {
    const sources = Array.from({ length: 7 }, (_, index) => ({ title: `Doc ${index + 1}` }));
    expect(readAskReply({ answer: 'a', sources })?.sources.map((source) => source.title)).toEqual(['Doc 1', 'Doc 2', 'Doc 3', 'Doc 4']);
  });

  it.each([
    ['a present empty sources list wins over chunks', { sources: [], chunks: [{ title: 'C' }] }, []],
    ['chunks stand in when sources are absent', { chunks: [{ doc_title: 'C' }] }, ['C']],
    ['chunks stand in when sources are null', { sources: null, chunks: [{ doc_title: 'C' }] }, ['C']],
    ['neither gives none', {}, []],
  ])('%s', (_, reply, titles) => {
    expect(readAskReply({ answer: 'a', ...reply })?.sources.map((source) => source.title)).toEqual(titles);
  });

  it.each([
    ['title', { title: 'T', doc_title: 'D', source_id: 'S' }, 'T'],
    ['doc_title after an empty title', { title: '', doc_title: 'D', source_id: 'S' }, 'D'],
    ['source_id last', { source_id: 'S' }, 'S'],
    ['a numeric source_id as text', { source_id: 42 }, '42'],
    ['"Document" when there is none', {}, 'Document'],
  ])('a source is titled by %s', (_, element, title) => {
    expect(readAskReply({ answer: 'a', sources: [element] })?.sources[0].title).toBe(title);
  });

  it.each([
    ['gmail', 'email'],
    ['slack', 'slack'],
    ['google_drive', 'doc'],
    ['local_folders', 'doc'],
    [undefined, 'doc'],
  ])('source_system %s is of type %s', (source_system, type) => {
    expect(readAskReply({ answer: 'a', sources: [{ source_system }] })?.sources[0].type).toBe(type);
  });

  it.each([
    [{ age: '2d ago', ingested_ago: '3d ago' }, '2d ago'],
    [{ age: '', ingested_ago: '3d ago' }, '3d ago'],
    [{}, ''],
  ])('a source %j is %j old', (element, age) => {
    expect(readAskReply({ answer: 'a', sources: [element] })?.sources[0].age).toBe(age);
  });

  it.each([
    [{ access_level: 'Owner', permission_scope: 'Manager' }, 'Owner'],
    [{ permission_scope: 'Manager' }, 'Manager'],
    [{}, null],
  ])('access level of %j is %s', (reply, level) => {
    expect(readAskReply({ answer: 'a', ...reply })?.access_level).toBe(level);
  });

  it('gives empty related context and follow-ups when they are missing', () => {
    expect(readAskReply({ answer: 'a' })).toMatchObject({ related: [], followups: [] });
  });
});

describe('readBriefing', () => {
  it.each([
    ['no sections', { confidence: 0.9 }],
    ['null sections', { sections: null }],
    ['sections that are a list', { sections: [] }],
    ['sections that are text', { sections: 'none' }],
    ['a reply that is not an object', [1, 2]],
  ])('keeps the sample for %s', (_, reply) => {
    expect(readBriefing(reply)).toBeNull();
  });

  it('accepts an empty sections object, every list empty and no score made up', () => {
    expect(readBriefing({ sections: {} })).toEqual({
      confidence: null,
      freshness_score: null,
      source_count: null,
      sections: { what_happened: [], needs_attention: [], risks: [], decisions_pending: [] },
    });
  });

  it('reads text entries and entries with text alike', () => {
    const artifact = readBriefing({
      title: 'Morning Briefing',
      source_count: 247,
      sections: {
        what_happened: ['Proposal sent.', { text: 'Review closed.' }, { note: 'no text' }, 7],
        risks: [{ text: 'Installer may leave.' }],
        decisions_pending: ['Approve hiring.'],
        needs_attention: [
          { text: 'Phoenix late.', urgency: 'high', source: 'Project Plan.xlsx' },
          { text: 'Survey closes.', urgency: 'low' },
          { text: 'Retainer due.', source: '' },
        ],
      },
    });
    expect(artifact).toMatchObject({
      title: 'Morning Briefing',
      source_count: 247,
      sections: {
        what_happened: ['Proposal sent.', 'Review closed.'],
        risks: ['Installer may leave.'],
        decisions_pending: ['Approve hiring.'],
        needs_attention: [
          { text: 'Phoenix late.', urgency: 'high', source: 'Project Plan.xlsx' },
          { text: 'Survey closes.', urgency: 'low' },
          { text: 'Retainer due.', urgency: '' },
        ],
      },
    });
    expect(artifact?.sections.needs_attention[1]).not.toHaveProperty('source');
  });

  it.each([
    [{ confidence: 0.91 }, 91, null],
    [{ confidence: 0.905, freshness_score: 0.97 }, 91, 97],
    [{ confidence: 0, freshness_score: 0 }, 0, 0],
    [{ confidence: null, freshness_score: null }, null, null],
    [{ confidence: '0.9', freshness_score: true }, null, null],
  ])('scores %j show %s % and %s %', (scores, confidence, freshness) => {
    const artifact = readBriefing({ sections: {}, ...scores });
    const percent = (score: number | null | undefined) => (typeof score === 'number' ? fractionToPercent(score) : score);
    expect(percent(artifact!.confidence)).toBe(confidence);
    expect(percent(artifact!.freshness_score)).toBe(freshness);
  });
});
