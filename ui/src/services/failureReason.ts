// Why a request got no usable answer, in the few plain words the titlebar,
// Home and Sources show. The words are the host's own (http_exchange names
// every failure without libcurl's text or the reply's); a status is the
// service's answer. Nothing else of the request or the reply is in them.
import type { ApiFailure, ApiRefused, FailureReason } from './http';

/** Longer than any of the host's own texts; a longer one is cut, not shown whole. */
export const MaxReasonChars = 80;

const Fallback: Record<FailureReason, string> = {
  timeout: 'no answer in time',
  unreachable: 'the address could not be reached',
  refused: 'connection refused',
  certificate: 'certificate not trusted',
  'broken-off': 'the reply broke off',
  'too-large': 'reply too large',
  'not-json': 'the reply is not JSON',
  closing: 'the program is closing',
  'refused-by-host': 'the desktop did not send the request',
  'no-host': 'the desktop app is not running this page',
  'unexpected-reply': 'the service answered something unexpected',
  'proxy-unreachable': 'the proxy is not answering',
  'proxy-refused': 'the proxy refused the connection',
  'proxy-auth': 'the proxy asks for a password (407)',
  redirected: 'redirected outside the memory service',
  stopped: 'stopped by the user',
};

// Control characters would break the line or hide what follows; a user name
// and password in an address are never repeated.
const ControlCharacters = /\p{Cc}+/gu;
const UserInfo = /\/\/[^/\s@]*@/g;

function plainWords(message: string): string {
  const words = message.replace(ControlCharacters, ' ').replace(UserInfo, '//').replace(/\s+/g, ' ').trim().replace(/[.\s]+$/, '');
  const chars = Array.from(words);
  return chars.length > MaxReasonChars ? `${chars.slice(0, MaxReasonChars - 1).join('')}…` : words;
}

/** The reason of a failed request: the host's words, cleaned and capped, or the service's status. */
export function failureReasonOf(result: ApiRefused | ApiFailure): string {
  if (result.kind === 'status') return `the service answered ${result.status}`;
  return plainWords(result.message) || Fallback[result.reason];
}
