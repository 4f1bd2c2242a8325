import { getStroke } from 'perfect-freehand';
import type { Stroke } from './strokes';

const OUTLINE_OPTIONS = { thinning: 0.5, smoothing: 0.5, streamline: 0.5, simulatePressure: true };

/**
 * The SVG path of a stroke's filled outline: a closed chain of quadratic curves through the
 * midpoints of consecutive outline points. Empty for a stroke without points.
 */
export function strokeOutlinePath(stroke: Stroke): string {
  if (stroke.points.length === 0) return '';
  const size = Number.isFinite(stroke.size) && stroke.size > 0 ? stroke.size : 0.1;
  const points = stroke.points.map(([x, y, p]) => [x, y, Math.min(1, Math.max(0, p))]);
  const outline = getStroke(points, { ...OUTLINE_OPTIONS, size, last: true });
  if (outline.length === 0) return '';
  const parts: string[] = [`M ${outline[0]![0]} ${outline[0]![1]} Q`];
  for (let i = 0; i < outline.length; i++) {
    const [x0, y0] = outline[i]!;
    const [x1, y1] = outline[(i + 1) % outline.length]!;
    parts.push(`${x0} ${y0} ${(x0 + x1) / 2} ${(y0 + y1) / 2}`);
  }
  parts.push('Z');
  return parts.join(' ');
}

/** The opacity a stroke is painted with, within 0 to 1. */
export function strokeOpacity(stroke: Stroke): number {
  return stroke.opacity === undefined ? 1 : Math.min(1, Math.max(0, stroke.opacity));
}
