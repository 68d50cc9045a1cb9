// Why a request got no usable answer, in the few plain words the titlebar,
// Home and Sources show. The words are the host's own (http_exchange names
// every failure without libcurl's text or the reply's); a status is the
// service's answer. Nothing else of the request or the reply is in them.
import type { TextKey, Texts } from '../texts/texts';
import type { ApiFailure, ApiRefused, FailureReason } from './http';

/** Longer than any of the host's own texts; a longer one is cut, not shown whole. */
export const MaxReasonChars = 80;

const Fallback: Record<FailureReason, TextKey> = {
  timeout: 'reason.timeout',
  unreachable: 'reason.unreachable',
  refused: 'reason.refused',
  certificate: 'reason.certificate',
  'broken-off': 'reason.brokenOff',
  'too-large': 'reason.tooLarge',
  'not-json': 'reason.notJson',
  closing: 'reason.closing',
  'refused-by-host': 'reason.refusedByHost',
  'no-host': 'reason.noHost',
  'unexpected-reply': 'reason.unexpectedReply',
  'proxy-unreachable': 'reason.proxyUnreachable',
  'proxy-refused': 'reason.proxyRefused',
  'proxy-auth': 'reason.proxyAuth',
  redirected: 'reason.redirected',
  stopped: 'reason.stopped',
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

/**
 * The reason of a failed request: the host's words, cleaned and capped, or
 * the service's status. The host words its reasons in English, so in another
 * language the page names the kind of failure in its own words.
 */
export function failureReasonOf(result: ApiRefused | ApiFailure, texts: Texts): string {
  if (result.kind === 'status') return texts.t('reason.status', { status: result.status });
  const own = texts.t(Fallback[result.reason]);
  return texts.language === 'en' ? plainWords(result.message) || own : own;
}
