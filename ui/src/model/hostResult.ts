/** What a call to the host settles with: its answer, or why it failed in the host's own words. */
export type HostResult<T> = { ok: true; value: T } | { ok: false; error: string };
