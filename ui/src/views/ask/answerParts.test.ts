import { describe, expect, it } from 'vitest';
import { answerParts } from './answerParts';

const Limit = 1_000;
const prose = (lines: number) => 'A line of the answer, about forty chars.\n'.repeat(lines);

describe('parts of a Markdown answer end between blocks', () => {
  it.each<[string, string, string]>([
    ['a code block', `${prose(20)}\n\`\`\`js\n${'let a = 1;\n'.repeat(30)}\`\`\`\n\n${prose(20)}`, '```'],
    ['a table', `${prose(20)}\n| a | b |\n|---|---|\n${'| cell | cell |\n'.repeat(40)}\n${prose(20)}`, '| cell | cell |\n'],
  ])('%s that straddles the limit goes whole into the next part', (_, text, blockEnd) => {
    const { parts, shown, hiddenChars } = answerParts(text, Number.MAX_SAFE_INTEGER, Limit);
    expect([parts.join(''), hiddenChars]).toEqual([text, 0]);
    expect(parts[0].endsWith('\n\n')).toBe(true);
    expect(parts[0]).not.toContain(blockEnd);
    expect(shown).toEqual(parts);
  });

  it('a code block longer than a part is cut inside, and the next part reopens it', () => {
    const text = `\`\`\`py\n${'print("a line of code")\n'.repeat(100)}\`\`\`\nAfter.\n`;
    const { parts, shown } = answerParts(text, Number.MAX_SAFE_INTEGER, Limit);
    expect(parts.join('')).toBe(text);
    expect(parts.length).toBeGreaterThan(2);
    for (const [index, part] of parts.entries()) {
      expect(part.length).toBeLessThanOrEqual(Limit);
      expect(shown[index]).toBe(index === 0 ? part : `\`\`\`py\n${part}`);
    }
  });
});
