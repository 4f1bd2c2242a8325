import { useEffect, useRef, useState, type KeyboardEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { DrawingCanvas } from './DrawingCanvas';
import { DrawingToolbar } from './DrawingToolbar';
import { CloseIcon, HandIcon, ZoomInIcon, ZoomOutIcon } from './drawingIcons';
import { INITIAL_TOOL_STATE, strokeStyleFor, type Stroke } from './strokes';
import { useMeasuredSize, type MeasuredSize } from './useMeasuredSize';
import {
  ZOOM_BUTTON_FACTOR,
  fullscreenViewBox,
  screenToWorld,
  wheelZoomFactor,
  worldPerPixel,
  zoomPercent,
  zoomViewBox,
  type ViewBox,
} from './viewBox';
import './drawing.css';

const FOCUSABLE = 'button:not([disabled]), [tabindex]:not([tabindex^="-"])';
// A wheel that counts in lines or pages, as some mice do, zooms about as far as one in pixels.
const WHEEL_UNIT = [1, 16, 400];

interface FullscreenDrawingDialogProps {
  open: boolean;
  strokes: readonly Stroke[];
  /** Gets the working list when the dialog closes; it is never thrown away. */
  onSave: (strokes: readonly Stroke[]) => void;
  onClose: () => void;
}

/** Space pans only when it would not press a button or type into a field. */
function spaceIsFree(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return true;
  return !target.closest('button, input, textarea, select, [contenteditable="true"], [role="button"]');
}

export function FullscreenDrawingDialog({ open, ...rest }: FullscreenDrawingDialogProps) {
  return open ? createPortal(<FullscreenDrawing {...rest} />, document.body) : null;
}

function FullscreenDrawing({ strokes, onSave, onClose }: Omit<FullscreenDrawingDialogProps, 'open'>) {
  const { t } = useTranslation();
  const panel = useRef<HTMLDivElement>(null);
  const area = useRef<HTMLDivElement>(null);
  const measured = useMeasuredSize(area);
  const [working, setWorking] = useState(strokes);
  const [tools, setTools] = useState(INITIAL_TOOL_STATE);
  const [panMode, setPanMode] = useState(false);
  const [spaceHeld, setSpaceHeld] = useState(false);
  const [panning, setPanning] = useState(false);
  const pan = useRef<{ pointerId: number; x: number; y: number } | null>(null);
  const [view, setView] = useState<ViewBox | null>(null);
  const [viewSize, setViewSize] = useState<MeasuredSize | null>(null);
  const latest = useRef({ working, onSave, onClose });
  latest.current = { working, onSave, onClose };

  // Frame the drawing once the area has a size; afterwards a new size keeps the scale and corner.
  if (measured && (viewSize?.width !== measured.width || viewSize.height !== measured.height)) {
    setViewSize(measured);
    setView(
      view && viewSize
        ? { ...view, width: (view.width / viewSize.width) * measured.width, height: (view.height / viewSize.height) * measured.height }
        : fullscreenViewBox(working, measured.width / measured.height),
    );
  }

  function finish() {
    const { working: list, onSave: save, onClose: close } = latest.current;
    save(list);
    close();
  }

  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    // The panel itself, not a button: Space is then free to pan at once.
    panel.current?.focus();
    return () => before?.focus?.();
  }, []);

  useEffect(() => {
    const down = (e: globalThis.KeyboardEvent) => {
      if (e.key === ' ' && spaceIsFree(e.target)) {
        e.preventDefault();
        setSpaceHeld(true);
      }
    };
    const up = (e: globalThis.KeyboardEvent) => {
      if (e.key === ' ') setSpaceHeld(false);
    };
    const blur = () => setSpaceHeld(false);
    window.addEventListener('keydown', down);
    window.addEventListener('keyup', up);
    window.addEventListener('blur', blur);
    return () => {
      window.removeEventListener('keydown', down);
      window.removeEventListener('keyup', up);
      window.removeEventListener('blur', blur);
    };
  }, []);

  // The wheel zooms around the pointer; a listener of our own, since React's wheel handler cannot stop the page zooming.
  useEffect(() => {
    const el = area.current;
    if (!el) return;
    const wheel = (e: WheelEvent) => {
      e.preventDefault();
      const svg = el.querySelector('svg');
      if (!svg) return;
      const delta = e.deltaY * (WHEEL_UNIT[e.deltaMode] ?? 1);
      const rect = svg.getBoundingClientRect();
      setView((current) => {
        if (!current) return current;
        const [x, y] = screenToWorld(rect, current, e.clientX, e.clientY);
        return zoomViewBox(current, wheelZoomFactor(delta), x, y);
      });
    };
    el.addEventListener('wheel', wheel, { passive: false });
    return () => el.removeEventListener('wheel', wheel);
  }, []);

  function zoomAroundCentre(factor: number) {
    setView((current) => (current ? zoomViewBox(current, factor, current.x + current.width / 2, current.y + current.height / 2) : current));
  }

  function onPanStart(e: ReactPointerEvent<HTMLDivElement>) {
    // A toolbar button keeps no focus while drawing, so Space pans instead of pressing it.
    panel.current?.focus({ preventScroll: true });
    const wantsPan = e.button === 1 || (e.button === 0 && (panMode || spaceHeld));
    if (!wantsPan || pan.current) return;
    // The canvas below must not start a stroke for this gesture.
    e.stopPropagation();
    e.preventDefault();
    e.currentTarget.setPointerCapture?.(e.pointerId);
    pan.current = { pointerId: e.pointerId, x: e.clientX, y: e.clientY };
    setPanning(true);
  }

  function onPanMove(e: ReactPointerEvent<HTMLDivElement>) {
    const current = pan.current;
    if (!current || current.pointerId !== e.pointerId) return;
    const svg = area.current?.querySelector('svg');
    const dx = e.clientX - current.x;
    const dy = e.clientY - current.y;
    pan.current = { ...current, x: e.clientX, y: e.clientY };
    if (!svg) return;
    const rect = svg.getBoundingClientRect();
    setView((v) => {
      if (!v) return v;
      const unit = worldPerPixel(rect, v);
      return { ...v, x: v.x - dx * unit, y: v.y - dy * unit };
    });
  }

  function onPanEnd(e: ReactPointerEvent<HTMLDivElement>) {
    if (pan.current?.pointerId !== e.pointerId) return;
    pan.current = null;
    setPanning(false);
  }

  function onKeyDown(e: KeyboardEvent<HTMLDivElement>) {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      finish();
      return;
    }
    if (e.key !== 'Tab' || !panel.current) return;
    const focusable = [...panel.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    if (focusable.length === 0) return;
    const first = focusable[0]!;
    const last = focusable[focusable.length - 1]!;
    if (e.shiftKey && document.activeElement === first) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && document.activeElement === last) {
      e.preventDefault();
      first.focus();
    }
  }

  const panActive = panMode || spaceHeld || panning;
  const areaClass = `drawing-fullscreen-area${panActive ? (panning ? ' is-panning' : ' can-pan') : ''}`;

  return (
    <div className="drawing-fullscreen-backdrop">
      <div
        ref={panel}
        className="drawing-fullscreen"
        role="dialog"
        aria-modal="true"
        aria-label={t('drawing.fullscreen_title')}
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        <div className="drawing-fullscreen-bar">
          <DrawingToolbar
            state={tools}
            onStateChange={setTools}
            onToolChosen={() => setPanMode(false)}
            toolActive={!panMode}
            hasStrokes={working.length > 0}
            onUndo={() => setWorking((list) => list.slice(0, -1))}
            onClear={() => setWorking([])}
          >
            <button
              type="button"
              className="drawing-tool-button"
              aria-label={t('drawing.pan_mode')}
              title={t('drawing.pan_mode')}
              aria-pressed={panMode}
              onClick={() => setPanMode((on) => !on)}
            >
              <HandIcon />
            </button>
            <button type="button" className="drawing-tool-button" aria-label={t('drawing.zoom_out')} title={t('drawing.zoom_out')} onClick={() => zoomAroundCentre(ZOOM_BUTTON_FACTOR)}>
              <ZoomOutIcon />
            </button>
            <button
              type="button"
              className="drawing-zoom-percent"
              aria-label={t('drawing.zoom_percent', { percent: view ? zoomPercent(view) : 100 })}
              title={t('drawing.fit_to_content')}
              onClick={() => measured && setView(fullscreenViewBox(working, measured.width / measured.height))}
            >
              {view ? zoomPercent(view) : 100} %
            </button>
            <button type="button" className="drawing-tool-button" aria-label={t('drawing.zoom_in')} title={t('drawing.zoom_in')} onClick={() => zoomAroundCentre(1 / ZOOM_BUTTON_FACTOR)}>
              <ZoomInIcon />
            </button>
          </DrawingToolbar>
          <span className="drawing-fullscreen-hint">{t('drawing.fullscreen_hint')}</span>
          <button type="button" className="button button-primary" onClick={finish}>
            {t('common.done')}
          </button>
          <button type="button" className="drawing-tool-button" aria-label={t('drawing.close')} title={t('drawing.close')} onClick={finish}>
            <CloseIcon />
          </button>
        </div>
        <div
          ref={area}
          className={areaClass}
          data-testid="drawing-fullscreen-area"
          onPointerDownCapture={onPanStart}
          onPointerMove={onPanMove}
          onPointerUp={onPanEnd}
          onPointerCancel={onPanEnd}
          // The middle button would start the browser's autoscroll.
          onMouseDown={(e) => e.button === 1 && e.preventDefault()}
        >
          {measured && view && (
            <DrawingCanvas
              strokes={working}
              onChange={setWorking}
              width={measured.width}
              height={measured.height}
              viewBox={view}
              tool={tools.tool}
              style={strokeStyleFor(tools)}
              inputEnabled={!panActive}
            />
          )}
        </div>
      </div>
    </div>
  );
}
