import { describe, expect, it } from 'vitest';
import { failureReasonOf } from './failureReason';
import { textsFor } from '../texts/texts';
import type { ApiFailure, ApiRefused } from './http';

const failure = (reason: ApiFailure['reason'], message: string): ApiFailure => ({ kind: 'failure', reason, message });

describe('the reason of a failed request', () => {
  it.each<[string, ApiRefused | ApiFailure, string]>([
    ['a status is the service\'s answer', { kind: 'status', status: 503 }, 'the service answered 503'],
    ['the host\'s words as they are', failure('certificate', 'certificate not trusted'), 'certificate not trusted'],
    ['a time-out', failure('timeout', 'no answer within 5 s'), 'no answer within 5 s'],
    ['a trailing full stop goes: the sentence around it has its own', failure('unreachable', 'cannot find memory.invalid.'), 'cannot find memory.invalid'],
    ['no words: the reason\'s own', failure('refused', ''), 'connection refused'],
    ['only blanks: the reason\'s own', failure('certificate', '  \n '), 'certificate not trusted'],
    ['line breaks and controls are blanks', failure('unreachable', 'no reply\r\nfrom\u0000 x'), 'no reply from x'],
    ['a user name and password in an address are left out', failure('unreachable', '"http://me:hunter2@host/" is not an address'), '"http://host/" is not an address'],
    ['a long text is cut to 80', failure('refused-by-host', `refused: ${'y'.repeat(200)}`), `refused: ${'y'.repeat(70)}…`],
  ])('%s', (_, result, words) => {
    expect(failureReasonOf(result, textsFor({ language: 'en', locale: 'en' }))).toBe(words);
  });

  it.each([
    ['de', 'Zertifikat nicht vertrauenswürdig', 'der Dienst antwortete mit 503'],
    ['fr', 'certificat non reconnu', 'le service a répondu 503'],
  ] as const)('in %s the host\'s English words give way to the page\'s own for the kind', (language, certificate, status) => {
    const texts = textsFor({ language, locale: language });
    expect(failureReasonOf(failure('certificate', 'certificate not trusted'), texts)).toBe(certificate);
    expect(failureReasonOf({ kind: 'status', status: 503 }, texts)).toBe(status);
  });
});
