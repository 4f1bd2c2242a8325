import type { KeyboardEvent, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { ClearIcon, EraserIcon, HighlighterIcon, PenIcon, UndoIcon } from './drawingIcons';
import {
  COLOR_SWATCHES,
  SIZE_PRESETS,
  activeSettings,
  sizePresetFor,
  withSettings,
  withTool,
  type DrawingTool,
  type ToolState,
} from './strokes';

const TOOLS: { tool: DrawingTool; label: 'drawing.tool_pen' | 'drawing.tool_highlighter' | 'drawing.tool_eraser'; icon: ReactNode }[] = [
  { tool: 'pen', label: 'drawing.tool_pen', icon: <PenIcon /> },
  { tool: 'highlighter', label: 'drawing.tool_highlighter', icon: <HighlighterIcon /> },
  { tool: 'eraser', label: 'drawing.tool_eraser', icon: <EraserIcon /> },
];

interface DrawingToolbarProps {
  state: ToolState;
  onStateChange: (state: ToolState) => void;
  /** Called after a tool button was chosen (full screen leaves pan mode then). */
  onToolChosen?: () => void;
  /** Whether the tool buttons show as chosen (not while panning). */
  toolActive?: boolean;
  hasStrokes: boolean;
  onUndo: () => void;
  onClear: () => void;
  /** Buttons after undo and clear. */
  children?: ReactNode;
}

/** Left and right arrows, Home and End move between the toolbar's buttons; Tab reaches each of them too. */
function moveInToolbar(e: KeyboardEvent<HTMLDivElement>) {
  const keys = ['ArrowLeft', 'ArrowRight', 'Home', 'End'];
  if (!keys.includes(e.key)) return;
  const buttons = [...e.currentTarget.querySelectorAll<HTMLButtonElement>('button:not([disabled])')];
  const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
  if (at === -1 || buttons.length === 0) return;
  e.preventDefault();
  const next =
    e.key === 'Home' ? 0 : e.key === 'End' ? buttons.length - 1 : (at + (e.key === 'ArrowRight' ? 1 : -1) + buttons.length) % buttons.length;
  buttons[next]!.focus();
}

export function DrawingToolbar({ state, onStateChange, onToolChosen, toolActive = true, hasStrokes, onUndo, onClear, children }: DrawingToolbarProps) {
  const { t } = useTranslation();
  const settings = activeSettings(state);
  const erasing = state.tool === 'eraser';
  const activeSize = sizePresetFor(settings.size);

  return (
    <div className="drawing-toolbar" role="toolbar" aria-label={t('drawing.toolbar')} onKeyDown={moveInToolbar}>
      <div className="drawing-toolbar-group">
        {TOOLS.map(({ tool, label, icon }) => (
          <button
            key={tool}
            type="button"
            className="drawing-tool-button"
            aria-label={t(label)}
            title={t(label)}
            aria-pressed={toolActive && state.tool === tool}
            data-tool={tool}
            onClick={() => {
              onStateChange(withTool(state, tool));
              onToolChosen?.();
            }}
          >
            {icon}
          </button>
        ))}
      </div>
      <div className="drawing-toolbar-group" role="group" aria-label={t('drawing.color')}>
        {COLOR_SWATCHES.map((swatch) => (
          <button
            key={swatch.id}
            type="button"
            className="drawing-swatch"
            aria-label={t(`drawing.colors.${swatch.id}`)}
            title={t(`drawing.colors.${swatch.id}`)}
            aria-pressed={!erasing && settings.color === swatch.value}
            disabled={erasing}
            onClick={() => onStateChange(withSettings(state, { color: swatch.value }))}
          >
            <span className="drawing-swatch-dot" style={{ background: swatch.value }} />
          </button>
        ))}
      </div>
      <div className="drawing-toolbar-group" role="group" aria-label={t('drawing.size')}>
        {SIZE_PRESETS.map((preset) => (
          <button
            key={preset.id}
            type="button"
            className="drawing-size-button"
            aria-label={t('drawing.size_named', { size: t(`drawing.sizes.${preset.id}`) })}
            title={t('drawing.size_named', { size: t(`drawing.sizes.${preset.id}`) })}
            aria-pressed={!erasing && activeSize === preset.id}
            disabled={erasing}
            onClick={() => onStateChange(withSettings(state, { size: preset.value }))}
          >
            {t(`drawing.sizes.${preset.id}`)}
          </button>
        ))}
      </div>
      <div className="drawing-toolbar-group">
        <button type="button" className="drawing-tool-button" aria-label={t('drawing.undo')} title={t('drawing.undo')} disabled={!hasStrokes} onClick={onUndo}>
          <UndoIcon />
        </button>
        <button type="button" className="drawing-tool-button" aria-label={t('drawing.clear')} title={t('drawing.clear')} disabled={!hasStrokes} onClick={onClear}>
          <ClearIcon />
        </button>
        {children}
      </div>
    </div>
  );
}
