import { describe, expect, it } from 'vitest';
import { eraseAt } from './eraser';
import type { Stroke } from './strokes';

const line: Stroke = { points: [[0, 0, 0.5], [100, 0, 0.5]], color: '#1e293b', size: 4 };
const dot: Stroke = { points: [[50, 50, 0.5]], color: '#dc2626', size: 8 };

describe('eraseAt', () => {
  // Reach = radius 12 + half the stroke's size.
  it.each([
    ['the middle of a segment', 50, 13.9, [dot]],
    ['just beyond a segment', 50, 14.1, [line, dot]],
    ['past a segment end', 113.9, 0, [dot]],
    ['a dot within reach', 50, 65.9, [line]],
    ['a dot out of reach', 50, 66.1, [line, dot]],
  ] as const)('at %s', (_label, x, y, kept) => {
    expect(eraseAt([line, dot], x, y, 12)).toEqual(kept);
  });

  it('hands back the same list when nothing is touched, so nothing is saved', () => {
    const strokes = [line, dot];
    expect(eraseAt(strokes, 500, 500, 12)).toBe(strokes);
  });

  it('removes every stroke it touches at once', () => {
    const crossing: Stroke = { points: [[50, -50, 0.5], [50, 100, 0.5]], color: '#1e293b', size: 2 };
    expect(eraseAt([line, crossing, dot], 50, 0, 12)).toEqual([dot]);
  });
});
