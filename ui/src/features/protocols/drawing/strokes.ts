/** One recorded point in world coordinates: x, y and pressure (0 to 1, 0.5 when unknown). */
export type StrokePoint = [number, number, number];

export interface Stroke {
  points: StrokePoint[];
  /** CSS colour of the filled outline. */
  color: string;
  /** Nominal width in world units. */
  size: number;
  /** 0 to 1; absent means 1. */
  opacity?: number;
}

export type DrawingTool = 'pen' | 'highlighter' | 'eraser';

export const COLOR_SWATCHES = [
  { id: 'black', value: '#1e293b' },
  { id: 'red', value: '#dc2626' },
  { id: 'blue', value: '#2563eb' },
  { id: 'green', value: '#16a34a' },
  { id: 'yellow', value: '#facc15' },
  { id: 'gray', value: '#6b7280' },
] as const;

export type ColorSwatchId = (typeof COLOR_SWATCHES)[number]['id'];

export const SIZE_PRESETS = [
  { id: 'sm', value: 2 },
  { id: 'md', value: 4 },
  { id: 'lg', value: 8 },
] as const;

export type SizePresetId = (typeof SIZE_PRESETS)[number]['id'];

export const HIGHLIGHTER_SIZE_MULTIPLIER = 3;
export const HIGHLIGHTER_OPACITY = 0.35;

export const DEFAULT_DRAWING_HEIGHT = 320;
export const MIN_DRAWING_HEIGHT = 160;
export const MAX_DRAWING_HEIGHT = 900;

// Far beyond what panning can reach, small enough that sums and differences stay finite.
const COORDINATE_LIMIT = 1e12;
const COLOR_MAX_LENGTH = 64;
// Hex, named and functional colours; nothing that could reference a resource (url(…)).
const COLOR_PATTERN = /^(#[0-9a-f]{3,8}|[a-z]{3,30}|[a-z-]{3,12}\([0-9a-z.,%\s/+-]*\))$/i;

function isUsableNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && Math.abs(value) <= COORDINATE_LIMIT;
}

export function isSafeColor(value: unknown): value is string {
  return typeof value === 'string' && value.length <= COLOR_MAX_LENGTH && COLOR_PATTERN.test(value) && !/url\s*\(/i.test(value);
}

function parsePoint(value: unknown): StrokePoint | null {
  if (!Array.isArray(value) || value.length !== 3) return null;
  const [x, y, pressure] = value as unknown[];
  return isUsableNumber(x) && isUsableNumber(y) && isUsableNumber(pressure) ? [x, y, pressure] : null;
}

/** The stroke when the value has a stroke's shape, else null. Unknown extra fields are left out. */
export function parseStroke(value: unknown): Stroke | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const { points, color, size, opacity } = value as Record<string, unknown>;
  if (!Array.isArray(points) || !isSafeColor(color) || !isUsableNumber(size)) return null;
  if (opacity !== undefined && !isUsableNumber(opacity)) return null;
  const parsed: StrokePoint[] = [];
  for (const point of points) {
    const p = parsePoint(point);
    if (!p) return null;
    parsed.push(p);
  }
  return opacity === undefined ? { points: parsed, color, size } : { points: parsed, color, size, opacity };
}

/**
 * The strokes stored in a drawing block. Never throws: text that is not a JSON list is an empty
 * drawing, and a malformed stroke (wrong shape, non-finite or absurd numbers, an unsafe colour)
 * is left out alone, so the next save does not take the good strokes down with it.
 */
export function parseStrokeData(text: unknown): Stroke[] {
  if (typeof text !== 'string') return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const strokes: Stroke[] = [];
  for (const item of value) {
    const stroke = parseStroke(item);
    if (stroke) strokes.push(stroke);
  }
  return strokes;
}

export function serializeStrokes(strokes: readonly Stroke[]): string {
  return JSON.stringify(strokes);
}

/** The stored block height as drawn: whole pixels from 160 to 900, 320 when unusable. */
export function clampDrawingHeight(value: unknown): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  if (typeof n !== 'number' || !Number.isFinite(n)) return DEFAULT_DRAWING_HEIGHT;
  return Math.min(MAX_DRAWING_HEIGHT, Math.max(MIN_DRAWING_HEIGHT, Math.round(n)));
}

/** The preset a size button stands for; a size no preset has counts as M. */
export function sizePresetFor(size: number): SizePresetId {
  return SIZE_PRESETS.find((preset) => preset.value === size)?.id ?? 'md';
}

export interface StrokeStyle {
  color: string;
  size: number;
  opacity: number;
}

interface PenSettings {
  color: string;
  size: number;
}

/** What a canvas's toolbar has chosen; pen and highlighter keep their own colour and size. */
export interface ToolState {
  tool: DrawingTool;
  pen: PenSettings;
  highlighter: PenSettings;
}

export const INITIAL_TOOL_STATE: ToolState = {
  tool: 'pen',
  pen: { color: COLOR_SWATCHES[0].value, size: SIZE_PRESETS[1].value },
  highlighter: { color: COLOR_SWATCHES[4].value, size: SIZE_PRESETS[2].value },
};

/** The colour and size the toolbar shows; the eraser shows the pen's, disabled. */
export function activeSettings(state: ToolState): PenSettings {
  return state.tool === 'highlighter' ? state.highlighter : state.pen;
}

export function withTool(state: ToolState, tool: DrawingTool): ToolState {
  return { ...state, tool };
}

/** A colour or size applies to the tool in use; the eraser has neither. */
export function withSettings(state: ToolState, change: Partial<PenSettings>): ToolState {
  if (state.tool === 'eraser') return state;
  const key = state.tool;
  return { ...state, [key]: { ...state[key], ...change } };
}

/** The style a new stroke gets, or null for the eraser. */
export function strokeStyleFor(state: ToolState): StrokeStyle | null {
  switch (state.tool) {
    case 'pen':
      return { color: state.pen.color, size: state.pen.size, opacity: 1 };
    case 'highlighter':
      return {
        color: state.highlighter.color,
        size: state.highlighter.size * HIGHLIGHTER_SIZE_MULTIPLIER,
        opacity: HIGHLIGHTER_OPACITY,
      };
    case 'eraser':
      return null;
  }
}

/** A finished gesture as a stroke; an opacity of 1 is left out as the format allows. */
export function makeStroke(points: readonly StrokePoint[], style: StrokeStyle): Stroke {
  const stroke: Stroke = { points: points.map(roundPoint), color: style.color, size: style.size };
  if (style.opacity !== 1) stroke.opacity = style.opacity;
  return stroke;
}

// Thousandths of a world unit are far below a screen pixel at any zoom the editor allows and keep
// the stored text a fraction of raw doubles.
function round3(n: number): number {
  return Math.round(n * 1000) / 1000;
}

function roundPoint([x, y, pressure]: StrokePoint): StrokePoint {
  return [round3(x), round3(y), round3(pressure)];
}
