/** The memory service's health as the shell's probe last saw it. */
export type HealthState = { status: 'checking'; latency: null } | { status: 'ok'; latency: number } | { status: 'offline'; latency: null };
