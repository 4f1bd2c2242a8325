import type { Stroke } from './strokes';

export const DEFAULT_ERASER_RADIUS = 12;

function distanceToSegment(px: number, py: number, ax: number, ay: number, bx: number, by: number): number {
  const dx = bx - ax;
  const dy = by - ay;
  const lengthSquared = dx * dx + dy * dy;
  const t = lengthSquared === 0 ? 0 : Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / lengthSquared));
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

/** Whether the eraser at (x, y) touches the stroke: within its radius plus half the stroke's width. */
export function eraserTouches(stroke: Stroke, x: number, y: number, radius: number): boolean {
  const reach = radius + stroke.size / 2;
  const { points } = stroke;
  if (points.length === 1) return Math.hypot(x - points[0]![0], y - points[0]![1]) <= reach;
  for (let i = 1; i < points.length; i++) {
    const a = points[i - 1]!;
    const b = points[i]!;
    if (distanceToSegment(x, y, a[0], a[1], b[0], b[1]) <= reach) return true;
  }
  return false;
}

/** The strokes the eraser at (x, y) leaves; the same list when it touches none. */
export function eraseAt(strokes: readonly Stroke[], x: number, y: number, radius: number): readonly Stroke[] {
  const kept = strokes.filter((stroke) => !eraserTouches(stroke, x, y, radius));
  return kept.length === strokes.length ? strokes : kept;
}
