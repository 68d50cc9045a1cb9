import { describe, expect, it } from 'vitest';
import { fractionToPercent, roundHalfUp, scoreToPercent } from './percent';

describe('fractionToPercent', () => {
  // The first four are the ones plain binary arithmetic gets wrong or nearly
  // wrong: 0.895 * 100 is 89.49999999999999 and 0.285 * 100 is 28.499999999999996.
  it.each([
    [0.875, 88],
    [0.895, 90],
    [0.905, 91],
    [0.285, 29],
    [0.934, 93],
    [0.87, 87],
    [0.91, 91],
    [1, 100],
    [0, 0],
    [0.005, 1],
    [0.0049, 0],
    [1e-7, 0],
    [1.5, 150],
  ])('%d gives %d', (fraction, percent) => {
    expect(fractionToPercent(fraction)).toBe(percent);
  });
});

describe('scoreToPercent', () => {
  it.each([
    [0.87, 87],
    [87, 87],
    [87.5, 88],
    [1, 100],
    [0, 0],
    [94, 94],
  ])('%d gives %d: above 1 is a percentage already, otherwise a fraction', (score, percent) => {
    expect(scoreToPercent(score)).toBe(percent);
  });
});

describe('roundHalfUp', () => {
  it.each([
    [2.5, 0, 3],
    [-2.5, 0, -2],
    [-2.6, 0, -3],
    [-0.4, 0, 0],
    [1.005, 2, 101],
    [123, 3, 123000],
  ])('%d shifted by %d places gives %d, halves toward +∞', (value, shift, rounded) => {
    expect(roundHalfUp(value, shift)).toBe(rounded);
  });
});
