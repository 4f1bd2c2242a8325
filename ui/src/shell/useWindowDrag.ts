import type { MouseEvent } from 'react';
import { createLogger } from '../core/logging/logger';
import { startDraggingWindow, toggleMaximizeWindow } from './windowCommands';
import { useWindowStore } from './windowStore';

const log = createLogger('window');

// Presses on controls belong to the controls, not to the window move.
const NOT_A_HANDLE = 'button, input, select, textarea, a, [role="button"], [data-no-drag]';

export function toggleMaximize(): void {
  toggleMaximizeWindow()
    .then(() => useWindowStore.getState().refresh())
    .catch((e: unknown) => log.error('window.toggleMaximize failed', e));
}

/** Handlers for an empty spot that moves the frameless window; double-click maximises. */
export function useWindowDrag() {
  const desktop = useWindowStore((s) => s.state?.desktop === true);

  function onControl(e: MouseEvent): boolean {
    return e.target instanceof Element && e.target.closest(NOT_A_HANDLE) !== null;
  }

  return {
    onMouseDown(e: MouseEvent) {
      // The second press of a double-click must reach onDoubleClick, not start a move.
      if (!desktop || e.button !== 0 || e.detail > 1 || onControl(e)) return;
      startDraggingWindow().catch((err: unknown) => log.error('window.startDragging failed', err));
    },
    onDoubleClick(e: MouseEvent) {
      if (!desktop || onControl(e)) return;
      toggleMaximize();
    },
  };
}
