import { useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { DEFAULT_ERASER_RADIUS, eraseAt } from './eraser';
import { strokeOpacity, strokeOutlinePath } from './strokeOutline';
import { makeStroke, type DrawingTool, type Stroke, type StrokePoint, type StrokeStyle } from './strokes';
import { screenToWorld, viewBoxAttribute, type ViewBox } from './viewBox';

interface DrawingCanvasProps {
  strokes: readonly Stroke[];
  /** Without it the canvas is read-only. */
  onChange?: (strokes: readonly Stroke[]) => void;
  width: number;
  height: number;
  viewBox: ViewBox;
  readOnly?: boolean;
  tool?: DrawingTool;
  /** The style of a new stroke; null for the eraser. */
  style?: StrokeStyle | null;
  eraserRadius?: number;
  /** Off while the view is being panned: the canvas then neither draws nor erases. */
  inputEnabled?: boolean;
}

type Gesture = { pointerId: number; kind: 'draw'; points: StrokePoint[] } | { pointerId: number; kind: 'erase' };

// The device's pressure when it reports one (pens); mice and touch report none that means anything.
function pressureOf(e: ReactPointerEvent): number {
  return e.pointerType === 'pen' && e.pressure > 0 ? e.pressure : 0.5;
}

function StrokePath({ stroke, draft = false }: { stroke: Stroke; draft?: boolean }) {
  const path = useMemo(() => strokeOutlinePath(stroke), [stroke]);
  const opacity = strokeOpacity(stroke) * (draft ? 0.85 : 1);
  return <path d={path} fill={stroke.color} fillOpacity={opacity} stroke="none" />;
}

/** Strokes drawn into an SVG, with pen, highlighter and eraser input when editable. */
export function DrawingCanvas({
  strokes,
  onChange,
  width,
  height,
  viewBox,
  readOnly = false,
  tool = 'pen',
  style = null,
  eraserRadius = DEFAULT_ERASER_RADIUS,
  inputEnabled = true,
}: DrawingCanvasProps) {
  const { t } = useTranslation();
  const svg = useRef<SVGSVGElement>(null);
  const gesture = useRef<Gesture | null>(null);
  // The list the current eraser gesture works on: the parent's answer may not have arrived yet.
  const erasing = useRef<readonly Stroke[]>(strokes);
  const [draft, setDraft] = useState<Stroke | null>(null);
  const editable = !readOnly && onChange !== undefined;
  const drawStyle = tool === 'eraser' ? null : style;

  function toWorld(e: ReactPointerEvent): [number, number] {
    const element = svg.current!;
    // The SVG's own transformation knows about letterboxing and any CSS scaling around it.
    const matrix = typeof element.getScreenCTM === 'function' ? element.getScreenCTM() : null;
    if (matrix) {
      const point = new DOMPoint(e.clientX, e.clientY).matrixTransform(matrix.inverse());
      return [point.x, point.y];
    }
    return screenToWorld(element.getBoundingClientRect(), viewBox, e.clientX, e.clientY);
  }

  function erase(e: ReactPointerEvent) {
    const [x, y] = toWorld(e);
    const kept = eraseAt(erasing.current, x, y, eraserRadius);
    if (kept === erasing.current) return;
    erasing.current = kept;
    onChange!(kept);
  }

  function onPointerDown(e: ReactPointerEvent<SVGSVGElement>) {
    if (!editable || !inputEnabled || gesture.current || e.button !== 0 || !e.isPrimary) return;
    if (tool !== 'eraser' && !drawStyle) return;
    e.preventDefault();
    e.currentTarget.setPointerCapture?.(e.pointerId);
    if (tool === 'eraser') {
      gesture.current = { pointerId: e.pointerId, kind: 'erase' };
      erasing.current = strokes;
      erase(e);
      return;
    }
    const [x, y] = toWorld(e);
    const points: StrokePoint[] = [[x, y, pressureOf(e)]];
    gesture.current = { pointerId: e.pointerId, kind: 'draw', points };
    setDraft(makeStroke(points, drawStyle!));
  }

  function onPointerMove(e: ReactPointerEvent<SVGSVGElement>) {
    const current = gesture.current;
    if (!current || current.pointerId !== e.pointerId) return;
    e.preventDefault();
    if (current.kind === 'erase') {
      erase(e);
      return;
    }
    const [x, y] = toWorld(e);
    current.points.push([x, y, pressureOf(e)]);
    setDraft(makeStroke(current.points, drawStyle!));
  }

  function finish(e: ReactPointerEvent<SVGSVGElement>) {
    const current = gesture.current;
    if (!current || current.pointerId !== e.pointerId) return;
    gesture.current = null;
    setDraft(null);
    // A tap without movement is a dot; it is kept like any other stroke.
    if (current.kind === 'draw' && drawStyle) onChange!([...strokes, makeStroke(current.points, drawStyle)]);
  }

  const cursor = !editable ? 'default' : !inputEnabled ? 'inherit' : tool === 'eraser' ? 'cell' : 'crosshair';

  return (
    <svg
      ref={svg}
      className="drawing-canvas"
      role="img"
      aria-label={t('drawing.canvas')}
      width={width}
      height={height}
      viewBox={viewBoxAttribute(viewBox)}
      data-tool={editable ? tool : undefined}
      // Touch would scroll the page instead of drawing.
      style={{ cursor, touchAction: editable ? 'none' : 'auto' }}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={finish}
      onPointerCancel={finish}
    >
      {strokes.map((stroke, index) => (
        <StrokePath key={index} stroke={stroke} />
      ))}
      {draft && <StrokePath stroke={draft} draft />}
    </svg>
  );
}
