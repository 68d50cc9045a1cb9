import { vi } from 'vitest';

// Tests that compare the page's markup before and after something must not
// see the status dots' pulse step in between: with reduced motion asked for,
// the dots stay at rest. Call before rendering; undone by vi.unstubAllGlobals.
export function holdStill() {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: query.includes('reduce'), media: query, addEventListener() {}, removeEventListener() {} }));
}
