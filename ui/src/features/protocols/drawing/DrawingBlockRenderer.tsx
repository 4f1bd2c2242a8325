import { useMemo, useRef, useState, type KeyboardEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { DrawingCanvas } from './DrawingCanvas';
import { DrawingToolbar } from './DrawingToolbar';
import { FitIcon, FullscreenIcon } from './drawingIcons';
import { FullscreenDrawingDialog } from './FullscreenDrawingDialog';
import {
  INITIAL_TOOL_STATE,
  MAX_DRAWING_HEIGHT,
  MIN_DRAWING_HEIGHT,
  clampDrawingHeight,
  parseStrokeData,
  serializeStrokes,
  strokeStyleFor,
  type Stroke,
} from './strokes';
import { useMeasuredSize } from './useMeasuredSize';
import { initialInlineViewBox, nextInlineViewBox, type CanvasSize, type ViewBox } from './viewBox';
import './drawing.css';

const WIDTH_BEFORE_MEASURING = 700;
const MIN_WIDTH = 100;
const KEYBOARD_RESIZE_STEP = 20;

interface DrawingBlockRendererProps {
  /** The block's stored strokes, as JSON text. */
  strokeData: string;
  /** The block's stored canvas height in pixels. */
  height: unknown;
  editable: boolean;
  onStrokeDataChange: (strokeData: string) => void;
  onHeightChange: (height: number) => void;
}

interface Frame {
  strokes: readonly Stroke[];
  size: CanvasSize;
  view: ViewBox;
}

/** A drawing inside a document: canvas, toolbar, resize handle and the way to full screen. */
export function DrawingBlockRenderer({ strokeData, height, editable, onStrokeDataChange, onHeightChange }: DrawingBlockRendererProps) {
  const { t } = useTranslation();
  const box = useRef<HTMLDivElement>(null);
  const measured = useMeasuredSize(box);
  const strokes = useMemo(() => parseStrokeData(strokeData), [strokeData]);
  const storedHeight = clampDrawingHeight(height);
  const [dragHeight, setDragHeight] = useState<number | null>(null);
  const drag = useRef<{ pointerId: number; startY: number; startHeight: number } | null>(null);
  const [tools, setTools] = useState(INITIAL_TOOL_STATE);
  const [fullscreen, setFullscreen] = useState(false);

  const size: CanvasSize = {
    width: measured ? Math.max(MIN_WIDTH, measured.width) : WIDTH_BEFORE_MEASURING,
    height: dragHeight ?? storedHeight,
  };

  // The view follows the strokes and the canvas size as they change, without an extra render pass.
  const [frame, setFrame] = useState<Frame>(() => ({ strokes, size, view: initialInlineViewBox(strokes, size) }));
  let view = frame.view;
  if (frame.strokes !== strokes || frame.size.width !== size.width || frame.size.height !== size.height) {
    view = nextInlineViewBox(frame.view, strokes, size);
    setFrame({ strokes, size, view });
  }

  function changeStrokes(next: readonly Stroke[]) {
    onStrokeDataChange(serializeStrokes(next));
  }

  function onHandleDown(e: ReactPointerEvent<HTMLDivElement>) {
    if (e.button !== 0) return;
    e.preventDefault();
    e.currentTarget.setPointerCapture?.(e.pointerId);
    drag.current = { pointerId: e.pointerId, startY: e.clientY, startHeight: storedHeight };
    setDragHeight(storedHeight);
  }

  function onHandleMove(e: ReactPointerEvent<HTMLDivElement>) {
    const current = drag.current;
    if (!current || current.pointerId !== e.pointerId) return;
    setDragHeight(clampDrawingHeight(current.startHeight + e.clientY - current.startY));
  }

  function onHandleUp(e: ReactPointerEvent<HTMLDivElement>) {
    const current = drag.current;
    if (!current || current.pointerId !== e.pointerId) return;
    drag.current = null;
    const next = clampDrawingHeight(current.startHeight + e.clientY - current.startY);
    setDragHeight(null);
    if (next !== storedHeight) onHeightChange(next);
  }

  function onHandleKey(e: KeyboardEvent<HTMLDivElement>) {
    const step = e.key === 'ArrowDown' ? KEYBOARD_RESIZE_STEP : e.key === 'ArrowUp' ? -KEYBOARD_RESIZE_STEP : 0;
    if (step === 0) return;
    e.preventDefault();
    const next = clampDrawingHeight(storedHeight + step);
    if (next !== storedHeight) onHeightChange(next);
  }

  return (
    <div className="drawing-block" data-testid="drawing-block">
      {editable && (
        <DrawingToolbar
          state={tools}
          onStateChange={setTools}
          hasStrokes={strokes.length > 0}
          onUndo={() => changeStrokes(strokes.slice(0, -1))}
          onClear={() => changeStrokes([])}
        >
          <button
            type="button"
            className="drawing-tool-button"
            aria-label={t('drawing.fit_to_content')}
            title={t('drawing.fit_to_content')}
            onClick={() => setFrame({ strokes, size, view: initialInlineViewBox(strokes, size) })}
          >
            <FitIcon />
          </button>
          <button
            type="button"
            className="drawing-tool-button"
            aria-label={t('drawing.fullscreen')}
            title={t('drawing.fullscreen')}
            onClick={() => setFullscreen(true)}
          >
            <FullscreenIcon />
          </button>
        </DrawingToolbar>
      )}
      <div ref={box} className="drawing-canvas-box" style={{ height: size.height }}>
        <DrawingCanvas
          strokes={strokes}
          onChange={editable ? changeStrokes : undefined}
          readOnly={!editable}
          width={size.width}
          height={size.height}
          viewBox={view}
          tool={tools.tool}
          style={strokeStyleFor(tools)}
        />
      </div>
      {editable && (
        <div
          className="drawing-resize-handle"
          role="separator"
          aria-orientation="horizontal"
          aria-label={t('drawing.resize')}
          title={t('drawing.resize')}
          aria-valuemin={MIN_DRAWING_HEIGHT}
          aria-valuemax={MAX_DRAWING_HEIGHT}
          aria-valuenow={size.height}
          tabIndex={0}
          onPointerDown={onHandleDown}
          onPointerMove={onHandleMove}
          onPointerUp={onHandleUp}
          onPointerCancel={onHandleUp}
          onKeyDown={onHandleKey}
        />
      )}
      {fullscreen && (
        <FullscreenDrawingDialog
          open
          strokes={strokes}
          onSave={(next) => {
            if (next !== strokes) changeStrokes(next);
          }}
          onClose={() => setFullscreen(false)}
        />
      )}
    </div>
  );
}
