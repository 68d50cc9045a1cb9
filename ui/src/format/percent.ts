// Percentages are rounded to whole numbers with halves upward, as a person
// reads the decimal value. Multiplying in binary floating point loses that:
// 0.895 * 100 is 89.49999999999999, and Math.round gives 89 instead of 90.
// So the shift by powers of ten is done on the number's shortest decimal
// text, which is the value a person sees.

const DecimalText = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/;

/** Rounds value × 10^shift to a whole number, halves upward (toward +∞). */
export function roundHalfUp(value: number, shift = 0): number {
  if (!Number.isFinite(value)) return value;
  const parts = DecimalText.exec(String(value));
  if (!parts) return Math.round(value * 10 ** shift);
  const [, sign, whole, fraction = '', exponent = '0'] = parts;
  const digits = whole + fraction;
  // The value is digits × 10^scale.
  const scale = Number(exponent) - fraction.length + shift;
  if (scale >= 0) return Number(sign + digits + '0'.repeat(scale));

  const cut = digits.length + scale;
  const kept = cut > 0 ? Number(digits.slice(0, cut)) : 0;
  const dropped = cut >= 0 ? digits.slice(cut) : '0';
  const half = dropped[0] >= '5';
  const aboveHalf = dropped[0] > '5' || (half && /[1-9]/.test(dropped.slice(1)));
  // Upward means away from zero for positive values and toward it for
  // negative ones, where only a remainder above one half moves the result.
  if (sign === '-') return aboveHalf ? -(kept + 1) : kept === 0 ? 0 : -kept;
  return half ? kept + 1 : kept;
}

/** A fraction such as 0.91 as a whole percentage (91). */
export function fractionToPercent(fraction: number): number {
  return roundHalfUp(fraction, 2);
}

/**
 * The memory service sends some scores either as a fraction up to 1 or as a
 * percentage above 1; both become a whole percentage.
 */
export function scoreToPercent(score: number): number {
  return score > 1 ? roundHalfUp(score) : fractionToPercent(score);
}
