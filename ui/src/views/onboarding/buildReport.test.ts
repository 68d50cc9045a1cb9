import { describe, expect, it } from 'vitest';
import { EnglishTexts } from '../../texts/texts';
import type { IngestConnector } from '../../services/readers';
import { closingLine, documentsText, handedOnCount, memoryReady, readPercent, sourcesText, type ServiceReport } from './buildReport';

const phases = (...list: string[]): IngestConnector[] => list.map((phase, index) => ({ source_system: `source_${index}`, phase }));
const reported = (documents: number, sources: IngestConnector[] = []): ServiceReport => ({ kind: 'reported', documents, sources });

describe('the ring and the sources line', () => {
  it.each<[string, ServiceReport, number | null, string | null]>([
    ['disconnected and blank phases are not connected sources', reported(5, phases('disconnected', '', 'live')), 100, '1 of 1 source read'],
    ['a syncing source is not read yet', reported(0, phases('syncing', 'live')), 50, '1 of 2 sources read'],
    ['an error is not read', reported(0, phases('error', 'idle', 'idle')), 67, '2 of 3 sources read'],
    ['a phase this page does not know is not read', reported(0, phases('queued', 'syncing', 'live')), 33, '1 of 3 sources read'],
    ['no source in the reply measures nothing', reported(1532), null, null],
    ['only disconnected sources measure nothing', reported(0, phases('disconnected')), null, null],
    ['before any answer nothing is measured', { kind: 'waiting' }, null, null],
    ['a silent service measures nothing', { kind: 'silent' }, null, null],
  ])('%s', (_, report, percent, sources) => {
    expect([readPercent(report), sourcesText(report, EnglishTexts)]).toEqual([percent, sources]);
  });
});

describe('what the build may say and hand on', () => {
  it.each<[string, ServiceReport, string, boolean, string, number | undefined]>([
    ['a total above 0', reported(1532), '1,532 documents', true, 'Your company memory is ready.', 1532],
    ['one document', reported(1), '1 document', true, 'Your company memory is ready.', 1],
    ['a read source without a counted document', reported(0, phases('idle')), '0 documents', true, 'Your company memory is ready.', undefined],
    ['nothing read yet', reported(0, phases('syncing')), '0 documents', false, 'Your memory is still being built.', undefined],
    ['an empty memory with no source', reported(0), '0 documents', false, 'Your memory is still being built.', undefined],
    ['no answer yet', { kind: 'waiting' }, 'Asking the service…', false, "Your memory service isn't answering.", undefined],
    ['a silent service', { kind: 'silent' }, 'No answer yet', false, "Your memory service isn't answering.", undefined],
    ['a service slower than the time-out', { kind: 'slow' }, 'Slow to answer', false, 'Your memory service is slow to answer.', undefined],
  ])('%s', (_, report, documents, ready, title, handed) => {
    expect([documentsText(report, EnglishTexts), memoryReady(report), closingLine(report, EnglishTexts).title, handedOnCount(report)]).toEqual([documents, ready, title, handed]);
    // Whatever is not ready points to Home, where the progress shows.
    expect(ready || /Home will show/.test(closingLine(report, EnglishTexts).detail ?? '')).toBe(true);
  });
});
