import { describe, expect, it } from 'vitest';
import {
  INITIAL_TOOL_STATE,
  activeSettings,
  clampDrawingHeight,
  makeStroke,
  parseStrokeData,
  serializeStrokes,
  sizePresetFor,
  strokeStyleFor,
  withSettings,
  withTool,
  type Stroke,
} from './strokes';

const good: Stroke = { points: [[1, 2, 0.5], [3, 4, 0.7]], color: '#dc2626', size: 4 };
const faded: Stroke = { points: [[-5e6, 1e6, 2]], color: '#facc15', size: 24, opacity: 0.35 };

describe('parseStrokeData', () => {
  it.each([
    ['a valid list', JSON.stringify([good, faded]), [good, faded]],
    ['an empty list', '[]', []],
    ['invalid JSON', '[{"points":', []],
    ['a JSON object instead of a list', JSON.stringify({ strokes: [good] }), []],
    ['a JSON string', '"[]"', []],
    ['null', 'null', []],
    ['a stroke without points', JSON.stringify([good, { color: '#000000', size: 2 }]), [good]],
    ['a point with two numbers', JSON.stringify([{ ...good, points: [[1, 2]] }, faded]), [faded]],
    ['a point with four numbers', JSON.stringify([{ ...good, points: [[1, 2, 3, 4]] }, faded]), [faded]],
    ['a point holding text', JSON.stringify([{ ...good, points: [[1, '2', 0.5]] }, faded]), [faded]],
    ['an overflowing number (1e999 reads as Infinity)', `[${JSON.stringify(faded)},{"points":[[1e999,0,0.5]],"color":"#000000","size":2}]`, [faded]],
    ['an absurdly large coordinate', JSON.stringify([{ ...good, points: [[1e300, 0, 0.5]] }, faded]), [faded]],
    ['a size that is text', JSON.stringify([{ ...good, size: '4' }, faded]), [faded]],
    ['an infinite size', `[${JSON.stringify(good)},{"points":[[0,0,0.5]],"color":"#000000","size":-1e999}]`, [good]],
    ['an opacity that is null', JSON.stringify([{ ...good, opacity: null }, faded]), [faded]],
    ['a colour that is a number', JSON.stringify([{ ...good, color: 0 }, faded]), [faded]],
    ['a colour referencing a resource', JSON.stringify([{ ...good, color: 'url(https://x.test/a.svg#p)' }, faded]), [faded]],
    ['a colour with markup', JSON.stringify([{ ...good, color: '"/><script>' }, faded]), [faded]],
    ['a list element that is a list', JSON.stringify([[1, 2, 3], good]), [good]],
    ['a list element that is null', JSON.stringify([null, good]), [good]],
  ])('%s', (_label, text, expected) => {
    expect(parseStrokeData(text)).toEqual(expected);
  });

  it.each([['named', 'rebeccapurple'], ['short hex', '#f00'], ['functional', 'rgb(10, 20, 30)'], ['with alpha', 'hsl(120 50% 50% / 0.5)']])(
    'keeps a %s colour',
    (_label, color) => {
      expect(parseStrokeData(JSON.stringify([{ ...good, color }]))).toEqual([{ ...good, color }]);
    },
  );

  it('keeps numbers outside their nominal ranges and drops unknown fields', () => {
    const odd = { points: [[0, 0, 7], [-3, 9e9, -1]], color: '#000000', size: -2, opacity: 4, note: 'x' };
    expect(parseStrokeData(JSON.stringify([odd]))).toEqual([{ points: odd.points, color: '#000000', size: -2, opacity: 4 }]);
  });

  it('reads back what it writes', () => {
    expect(parseStrokeData(serializeStrokes([good, faded]))).toEqual([good, faded]);
  });

  it.each([[undefined], [null], [42]])('reads %s as an empty drawing', (value) => {
    expect(parseStrokeData(value)).toEqual([]);
  });
});

describe('clampDrawingHeight', () => {
  it.each([
    [320, 320],
    [50, 160],
    [160, 160],
    [900, 900],
    [1200, 900],
    [412.6, 413],
    [Number.NaN, 320],
    [Infinity, 320],
    ['500', 500],
    ['', 320],
    ['tall', 320],
    [null, 320],
  ])('%s → %s', (value, expected) => {
    expect(clampDrawingHeight(value)).toBe(expected);
  });
});

describe('tool state', () => {
  it('a pen and a highlighter keep their own colour and size', () => {
    let state = withSettings(withSettings(INITIAL_TOOL_STATE, { color: '#dc2626' }), { size: 2 });
    state = withTool(state, 'highlighter');
    expect(activeSettings(state)).toEqual({ color: '#facc15', size: 8 });
    state = withSettings(state, { color: '#2563eb' });
    state = withTool(state, 'pen');
    expect(activeSettings(state)).toEqual({ color: '#dc2626', size: 2 });
    expect(sizePresetFor(activeSettings(state).size)).toBe('sm');
    expect(activeSettings(withTool(state, 'highlighter')).color).toBe('#2563eb');
  });

  it('the eraser changes neither colour nor size', () => {
    const erasing = withTool(INITIAL_TOOL_STATE, 'eraser');
    expect(withSettings(erasing, { color: '#dc2626', size: 8 })).toBe(erasing);
  });

  it.each([
    ['pen', INITIAL_TOOL_STATE, { color: '#1e293b', size: 4, opacity: 1 }],
    ['highlighter', withTool(INITIAL_TOOL_STATE, 'highlighter'), { color: '#facc15', size: 24, opacity: 0.35 }],
    ['eraser', withTool(INITIAL_TOOL_STATE, 'eraser'), null],
  ] as const)('a new %s stroke is styled as the tool says', (_tool, state, style) => {
    expect(strokeStyleFor(state)).toEqual(style);
  });

  it.each([
    [2, 'sm'],
    [4, 'md'],
    [8, 'lg'],
    [5, 'md'],
    [24, 'md'],
  ] as const)('size %s shows as %s', (size, preset) => {
    expect(sizePresetFor(size)).toBe(preset);
  });

  it('a finished stroke leaves an opacity of 1 out and rounds to thousandths', () => {
    expect(makeStroke([[1.23456, 2, 0.5]], { color: '#1e293b', size: 4, opacity: 1 })).toEqual({
      points: [[1.235, 2, 0.5]],
      color: '#1e293b',
      size: 4,
    });
    expect(makeStroke([[0, 0, 0.5]], { color: '#facc15', size: 24, opacity: 0.35 }).opacity).toBe(0.35);
  });
});
