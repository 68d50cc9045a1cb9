import { describe, expect, it } from 'vitest';
import { briefingKey, type BriefingContent } from './briefingKey';

/** A briefing as the readers give it: its content and its scores. */
type ScoredBriefing = BriefingContent & { confidence: number | null; freshness_score: number | null; source_count: number | null };

const briefing = (fields: Partial<BriefingContent['sections']> = {}, title = 'Monday'): ScoredBriefing => ({
  title,
  confidence: 0.9,
  freshness_score: 0.5,
  source_count: 12,
  sections: { what_happened: ['Bid sent.'], needs_attention: [{ text: 'Phoenix late.', urgency: 'high' }], risks: [], decisions_pending: [], ...fields },
});

describe('briefingKey', () => {
  it('is the same for the same content, whatever the scores, and short enough to keep', () => {
    const key = briefingKey(briefing());
    const rescored: ScoredBriefing = { ...briefing(), confidence: 0.1, freshness_score: null, source_count: 99 };
    expect(key).toBe(briefingKey(rescored));
    expect(key).toMatch(/^briefing-[0-9a-f]{16}$/);
  });

  it.each([
    ['a new entry', briefing({ what_happened: ['Bid sent.', 'Permit granted.'] })],
    ['another urgency', briefing({ needs_attention: [{ text: 'Phoenix late.', urgency: 'low' }] })],
    ['an entry moved to another section', briefing({ what_happened: [], risks: ['Bid sent.'] })],
    ['another title', briefing({}, 'Tuesday')],
  ])('changes with %s', (_, other) => {
    expect(briefingKey(other)).not.toBe(briefingKey(briefing()));
  });
});
