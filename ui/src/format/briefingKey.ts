// A stable key of a briefing's content, to tell a new briefing from one the
// user was already told of: the same content gives the same key on every
// start, any change to what it says gives another.

/** What a briefing says: a read briefing (services/readers) is one; its scores are left out of the key. */
export interface BriefingContent {
  title?: string;
  sections: { what_happened: readonly unknown[]; needs_attention: readonly unknown[]; risks: readonly unknown[]; decisions_pending: readonly unknown[] };
}

/** FNV-1a over the UTF-16 code units, as 8 hex digits. */
function fnv1a(text: string, seed: number): string {
  let hash = seed >>> 0;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash.toString(16).padStart(8, '0');
}

export function briefingKey(briefing: BriefingContent): string {
  const { what_happened, needs_attention, risks, decisions_pending } = briefing.sections;
  const content = JSON.stringify([briefing.title ?? '', what_happened, needs_attention, risks, decisions_pending]);
  // Two hashes with different seeds: 64 bits, so two briefings practically never share a key.
  return `briefing-${fnv1a(content, 0x811c9dc5)}${fnv1a(content, 0x050c5d1f)}`;
}
