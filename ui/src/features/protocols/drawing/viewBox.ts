import type { Stroke } from './strokes';

/** A rectangle in world coordinates: the part of the drawing a canvas shows. */
export interface ViewBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The box around every point, at least 1 × 1, or null when no stroke has a point. */
export function computeStrokeBounds(strokes: readonly Stroke[]): ViewBox | null {
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const stroke of strokes) {
    for (const [x, y] of stroke.points) {
      if (x < minX) minX = x;
      if (y < minY) minY = y;
      if (x > maxX) maxX = x;
      if (y > maxY) maxY = y;
    }
  }
  if (minX === Infinity) return null;
  return { x: minX, y: minY, width: Math.max(1, maxX - minX), height: Math.max(1, maxY - minY) };
}

/** The box grown on every side by the larger of `minimum` and `factor` × its larger side. */
export function padViewBox(box: ViewBox, factor: number, minimum: number): ViewBox {
  const pad = Math.max(minimum, factor * Math.max(box.width, box.height));
  return { x: box.x - pad, y: box.y - pad, width: box.width + 2 * pad, height: box.height + 2 * pad };
}

function usable(n: number): boolean {
  return Number.isFinite(n) && n > 0;
}

/**
 * The box grown along its shorter axis, centred, to `aspect` (width ÷ height). Never crops;
 * unchanged when the aspect or the box's size is not a positive finite number.
 */
export function fitViewBoxToAspect(box: ViewBox, aspect: number): ViewBox {
  if (!usable(aspect) || !usable(box.width) || !usable(box.height)) return box;
  const current = box.width / box.height;
  if (current < aspect) {
    const width = box.height * aspect;
    return { x: box.x - (width - box.width) / 2, y: box.y, width, height: box.height };
  }
  if (current > aspect) {
    const height = box.width / aspect;
    return { x: box.x, y: box.y - (height - box.height) / 2, width: box.width, height };
  }
  return box;
}

export function unionViewBox(a: ViewBox, b: ViewBox): ViewBox {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return { x, y, width: Math.max(a.x + a.width, b.x + b.width) - x, height: Math.max(a.y + a.height, b.y + b.height) - y };
}

export function containsViewBox(outer: ViewBox, inner: ViewBox): boolean {
  return (
    inner.x >= outer.x &&
    inner.y >= outer.y &&
    inner.x + inner.width <= outer.x + outer.width &&
    inner.y + inner.height <= outer.y + outer.height
  );
}

export function viewBoxAttribute(box: ViewBox): string {
  return `${box.x} ${box.y} ${box.width} ${box.height}`;
}

/** The strokes framed with a margin, at the canvas's aspect; null without strokes. */
export function framedViewBox(strokes: readonly Stroke[], aspect: number, factor: number, minimum: number): ViewBox | null {
  const bounds = computeStrokeBounds(strokes);
  return bounds ? fitViewBoxToAspect(padViewBox(bounds, factor, minimum), aspect) : null;
}

// Inline canvas framing.
const INLINE_FIT = { factor: 0.1, minimum: 30 };
const INLINE_GROW = { factor: 0.05, minimum: 20 };

export interface CanvasSize {
  width: number;
  height: number;
}

/** What the inline canvas shows at first, and after "Fit to content". */
export function initialInlineViewBox(strokes: readonly Stroke[], size: CanvasSize): ViewBox {
  return framedViewBox(strokes, size.width / size.height, INLINE_FIT.factor, INLINE_FIT.minimum) ?? { x: 0, y: 0, ...size };
}

/**
 * The inline view after the strokes or the canvas size changed. An empty drawing shows the
 * canvas's own pixel area; a new aspect refits; otherwise the view only ever grows: strokes
 * that still fit keep it (an undo never jumps), strokes outside it widen it.
 */
export function nextInlineViewBox(current: ViewBox, strokes: readonly Stroke[], size: CanvasSize): ViewBox {
  const aspect = size.width / size.height;
  const bounds = computeStrokeBounds(strokes);
  if (!bounds) return { x: 0, y: 0, ...size };
  if (Math.abs(current.width / current.height - aspect) > 1e-6) return initialInlineViewBox(strokes, size);
  if (containsViewBox(current, bounds)) return current;
  return fitViewBoxToAspect(unionViewBox(current, padViewBox(bounds, INLINE_GROW.factor, INLINE_GROW.minimum)), aspect);
}

// Full-screen framing and zoom.
export const FULLSCREEN_DEFAULT_AREA: ViewBox = { x: 0, y: 0, width: 1200, height: 800 };
const FULLSCREEN_FIT = { factor: 0.15, minimum: 50 };
export const MIN_VIEW_SIDE = 20;
export const MAX_VIEW_SIDE = 100000;
export const ZOOM_BUTTON_FACTOR = 1.25;

export function fullscreenViewBox(strokes: readonly Stroke[], aspect: number): ViewBox {
  return (
    framedViewBox(strokes, aspect, FULLSCREEN_FIT.factor, FULLSCREEN_FIT.minimum) ??
    fitViewBoxToAspect(FULLSCREEN_DEFAULT_AREA, aspect)
  );
}

/** The wheel's zoom factor: above 1 zooms out (the view grows). */
export function wheelZoomFactor(deltaY: number): number {
  return Math.exp(deltaY * 0.001);
}

/**
 * The view scaled by `factor` around the world point (cx, cy), which stays where it is on screen.
 * The factor is limited so the larger side stays between 20 and 100000 world units.
 */
export function zoomViewBox(box: ViewBox, factor: number, cx: number, cy: number): ViewBox {
  if (!Number.isFinite(factor) || factor <= 0) return box;
  const larger = Math.max(box.width, box.height);
  const limited = Math.min(MAX_VIEW_SIDE / larger, Math.max(MIN_VIEW_SIDE / larger, factor));
  return {
    x: cx - (cx - box.x) * limited,
    y: cy - (cy - box.y) * limited,
    width: box.width * limited,
    height: box.height * limited,
  };
}

export function zoomPercent(box: ViewBox): number {
  return Math.round((FULLSCREEN_DEFAULT_AREA.width / box.width) * 100);
}

export interface ScreenRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** World units per screen pixel of an SVG showing `box` in `rect` (centred, letterboxed). */
export function worldPerPixel(rect: ScreenRect, box: ViewBox): number {
  const scale = Math.min(rect.width / box.width, rect.height / box.height);
  return scale > 0 && Number.isFinite(scale) ? 1 / scale : 1;
}

/** A screen point in world coordinates, for an SVG that shows `box` centred in `rect`. */
export function screenToWorld(rect: ScreenRect, box: ViewBox, clientX: number, clientY: number): [number, number] {
  const unit = worldPerPixel(rect, box);
  const offsetX = (rect.width - box.width / unit) / 2;
  const offsetY = (rect.height - box.height / unit) / 2;
  return [box.x + (clientX - rect.left - offsetX) * unit, box.y + (clientY - rect.top - offsetY) * unit];
}
