// The connection check as plain text for a company's IT desk: what was
// checked, when, and each step with its mark. Nothing of the workspace goes
// in but the steps, and a secret the workspace holds is blanked should a
// step's words ever carry it (an address typed with a token in it).

import type { ConnectionStep } from '../../host/door';
import type { ConfigObject } from '../../model';
import { EnglishTexts, type Texts } from '../../texts/texts';

/** The marks the panel and the report use: passed, failed, not reached. */
export function stepMark(ok: boolean | null): string {
  if (ok === null) return '–';
  return ok ? '✓' : '✗';
}

/** The step the check stopped at, or null when every step passed. */
export function failedStep(steps: ConnectionStep[]): ConnectionStep | null {
  return steps.find((step) => step.ok === false) ?? null;
}

/** A sentence on the whole check, for the panel's announcement and the report's end. */
export function checkSummary(steps: ConnectionStep[], T: Texts): string {
  const failed = failedStep(steps);
  if (failed) return T.t('settings.check.stoppedAt', { step: failed.name, detail: failed.detail });
  if (steps.length > 0 && steps.every((step) => step.ok === true)) return T.t('settings.check.allPassed');
  return T.t('settings.check.unfinished');
}

export interface ReportContext {
  steps: ConnectionStep[];
  /** Whether the saved address was checked, or one typed and not saved. */
  saved: boolean;
  checkedAt: Date;
  /** The running configuration: read only for the secrets to keep out. */
  config: ConfigObject;
  appVersion?: string | null;
}

const SecretKey = /(key|token|secret|password)$/i;
// Shorter values would blank ordinary words.
const ShortestSecret = 4;

function secretsOf(config: ConfigObject): string[] {
  return Object.entries(config)
    .filter(([key, value]) => SecretKey.test(key) && typeof value === 'string' && value.trim().length >= ShortestSecret)
    .map(([, value]) => (value as string).trim())
    .sort((a, b) => b.length - a.length);
}

function blanked(text: string, secrets: string[]): string {
  // A user name and password in an address never leave either.
  let out = text.replace(/(\/\/)[^/@\s]*@/g, '$1[hidden]@');
  for (const secret of secrets) out = out.split(secret).join('[hidden]');
  return out;
}

function utcText(when: Date): string {
  return `${when.toISOString().slice(0, 16).replace('T', ' ')} UTC`;
}

// The report stays in English, as the host words its steps: it goes to an IT desk.
export function connectionReportText({ steps, saved, checkedAt, config, appVersion = null }: ReportContext): string {
  const secrets = secretsOf(config);
  const lines = [
    'Quorix Desktop connection check',
    `Checked ${utcText(checkedAt)}, ${saved ? 'the saved service address' : 'an address typed in Settings, not saved'}`,
    ...(appVersion ? [`Quorix Desktop ${appVersion}`] : []),
    '',
    ...steps.map((step) => `${stepMark(step.ok)} ${step.name}: ${step.detail}`),
    '',
    checkSummary(steps, EnglishTexts),
  ];
  return blanked(lines.join('\n'), secrets);
}
