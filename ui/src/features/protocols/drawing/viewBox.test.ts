import { describe, expect, it } from 'vitest';
import type { Stroke } from './strokes';
import {
  computeStrokeBounds,
  fitViewBoxToAspect,
  fullscreenViewBox,
  initialInlineViewBox,
  nextInlineViewBox,
  padViewBox,
  screenToWorld,
  zoomPercent,
  zoomViewBox,
  type ViewBox,
} from './viewBox';

const stroke = (...points: [number, number][]): Stroke => ({ points: points.map(([x, y]) => [x, y, 0.5]), color: '#1e293b', size: 4 });

describe('computeStrokeBounds', () => {
  it.each([
    ['no strokes', [], null],
    ['strokes without points', [stroke()], null],
    ['one dot', [stroke([5, 7])], { x: 5, y: 7, width: 1, height: 1 }],
    ['a horizontal line', [stroke([0, 10], [50, 10])], { x: 0, y: 10, width: 50, height: 1 }],
    ['two strokes', [stroke([0, 0], [10, 5]), stroke([-20, 30])], { x: -20, y: 0, width: 30, height: 30 }],
  ] as const)('%s', (_label, strokes, expected) => {
    expect(computeStrokeBounds(strokes as unknown as Stroke[])).toEqual(expected);
  });
});

describe('padViewBox', () => {
  it.each([
    ['minimum wins', { x: 0, y: 0, width: 100, height: 50 }, 0.1, 30, { x: -30, y: -30, width: 160, height: 110 }],
    ['factor of the larger side wins', { x: 0, y: 0, width: 1000, height: 50 }, 0.1, 30, { x: -100, y: -100, width: 1200, height: 250 }],
  ])('%s', (_label, box, factor, minimum, expected) => {
    expect(padViewBox(box, factor, minimum)).toEqual(expected);
  });
});

describe('fitViewBoxToAspect', () => {
  const box: ViewBox = { x: 0, y: 0, width: 100, height: 100 };
  it.each([
    ['wider', box, 2, { x: -50, y: 0, width: 200, height: 100 }],
    ['taller', box, 0.5, { x: 0, y: -50, width: 100, height: 200 }],
    ['same', box, 1, box],
    ['zero aspect', box, 0, box],
    ['negative aspect', box, -2, box],
    ['NaN aspect', box, Number.NaN, box],
    ['infinite aspect', box, Infinity, box],
    ['flat box', { x: 0, y: 0, width: 100, height: 0 }, 2, { x: 0, y: 0, width: 100, height: 0 }],
  ])('%s', (_label, input, aspect, expected) => {
    expect(fitViewBoxToAspect(input, aspect)).toEqual(expected);
  });
});

describe('inline framing', () => {
  const size = { width: 700, height: 320 };
  const aspect = size.width / size.height;

  it('an empty drawing shows the canvas pixel area from the origin', () => {
    expect(initialInlineViewBox([], size)).toEqual({ x: 0, y: 0, width: 700, height: 320 });
    expect(nextInlineViewBox({ x: -500, y: 3, width: 1400, height: 640 }, [], size)).toEqual({ x: 0, y: 0, width: 700, height: 320 });
  });

  it('a drawing opens on its padded strokes at the canvas aspect', () => {
    const view = initialInlineViewBox([stroke([0, 0], [200, 100])], size);
    expect(view.width / view.height).toBeCloseTo(aspect);
    expect(view.y).toBe(-30);
    expect(view.height).toBe(160);
  });

  it('a stroke far to the right widens the view, and an undo keeps it', () => {
    const start = initialInlineViewBox([], size);
    const first = [stroke([100, 100], [200, 150])];
    expect(nextInlineViewBox(start, first, size)).toBe(start);
    const far = [...first, stroke([650, 100], [1500, 120])];
    const widened = nextInlineViewBox(start, far, size);
    expect(widened.x + widened.width).toBeGreaterThanOrEqual(1500 + 20);
    expect(widened.x).toBeLessThanOrEqual(0);
    expect(widened.width / widened.height).toBeCloseTo(aspect);
    expect(nextInlineViewBox(widened, first, size)).toBe(widened);
  });

  it('a new canvas aspect refits to the strokes', () => {
    const strokes = [stroke([0, 0], [200, 100])];
    const view = nextInlineViewBox({ x: 0, y: 0, width: 700, height: 320 }, strokes, { width: 700, height: 500 });
    expect(view).toEqual(initialInlineViewBox(strokes, { width: 700, height: 500 }));
  });
});

describe('full-screen view', () => {
  it('without strokes shows 1200 × 800 from the origin at the screen aspect', () => {
    expect(fullscreenViewBox([], 1.5)).toEqual({ x: 0, y: 0, width: 1200, height: 800 });
    expect(fullscreenViewBox([], 2)).toEqual({ x: -200, y: 0, width: 1600, height: 800 });
  });

  it('with strokes shows them with a wider margin', () => {
    expect(fullscreenViewBox([stroke([0, 0], [1000, 500])], 2)).toEqual({ x: -300, y: -150, width: 1600, height: 800 });
  });

  it.each([
    ['in around a point that stays put', 0.5, [100, 100], { x: 50, y: 50, width: 500, height: 400 }],
    ['out around a point that stays put', 2, [0, 0], { x: 0, y: 0, width: 2000, height: 1600 }],
    ['in no closer than 20 units on the larger side', 0.0001, [0, 0], { x: 0, y: 0, width: 20, height: 16 }],
    ['out no further than 100000 units', 1e9, [0, 0], { x: 0, y: 0, width: 100000, height: 80000 }],
    ['not at all for a broken factor', Number.NaN, [0, 0], { x: 0, y: 0, width: 1000, height: 800 }],
  ] as const)('zooms %s', (_label, factor, [cx, cy], expected) => {
    const view = zoomViewBox({ x: 0, y: 0, width: 1000, height: 800 }, factor, cx, cy);
    expect(view.x).toBeCloseTo(expected.x);
    expect(view.y).toBeCloseTo(expected.y);
    expect(view.width).toBeCloseTo(expected.width);
    expect(view.height).toBeCloseTo(expected.height);
  });

  it.each([
    [1200, 100],
    [600, 200],
    [2400, 50],
    [1000, 120],
  ])('a view %s wide reads %s %%', (width, percent) => {
    expect(zoomPercent({ x: 0, y: 0, width, height: 100 })).toBe(percent);
  });
});

describe('screenToWorld', () => {
  it.each([
    ['exact fit', { left: 10, top: 20, width: 700, height: 320 }, { x: 0, y: 0, width: 700, height: 320 }, [10, 20], [0, 0]],
    ['scaled', { left: 0, top: 0, width: 350, height: 160 }, { x: 100, y: 50, width: 700, height: 320 }, [35, 16], [170, 82]],
    // The view is narrower than the screen: 100 pixels of letterbox on each side.
    ['letterboxed', { left: 0, top: 0, width: 400, height: 200 }, { x: 0, y: 0, width: 200, height: 200 }, [100, 0], [0, 0]],
  ] as const)('%s', (_label, rect, box, [cx, cy], expected) => {
    const [x, y] = screenToWorld(rect, box, cx, cy);
    expect(x).toBeCloseTo(expected[0]);
    expect(y).toBeCloseTo(expected[1]);
  });
});
