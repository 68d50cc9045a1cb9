/**
 * The memory service's health as the shell's probe last saw it; offline with
 * the probe's reason in plain words, when it has one.
 */
export type HealthState =
  | { status: 'checking'; latency: null }
  | { status: 'ok'; latency: number }
  | { status: 'offline'; latency: null; reason?: string };
