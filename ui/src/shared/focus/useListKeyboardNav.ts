import { useCallback, useEffect, useRef, useState, type FocusEvent, type KeyboardEvent } from 'react';

export type ListOrientation = 'vertical' | 'horizontal' | 'both';
export type ExitDirection = 'left' | 'right' | 'up' | 'down';

export interface ListKeyboardNavOptions {
  onActivate?: (index: number) => void;
  /** A change forgets the focused item, like a change of the item count. */
  resetKey?: unknown;
  isItemDisabled?: (index: number) => boolean;
  orientation?: ListOrientation;
  /** Moving also activates the item (lists whose selection follows focus). Default true. */
  activateOnMove?: boolean;
  /** Arrow keys off the list's axis hand focus to a neighbour. */
  onExit?: (direction: ExitDirection) => void;
  /** The item the screen shows as chosen; it takes the tab stop when none is focused. */
  selectedIndex?: number | null;
}

export interface ListKeyboardNav {
  focusedIndex: number | null;
  onKeyDown: (event: KeyboardEvent) => void;
  /** Tracks focus that arrives by Tab, click or from another zone. */
  onFocus: (event: FocusEvent) => void;
  registerItem: (index: number) => (element: HTMLElement | null) => void;
  getTabIndex: (index: number) => 0 | -1;
}

const DIRECTION: Record<string, ExitDirection> = {
  ArrowLeft: 'left',
  ArrowRight: 'right',
  ArrowUp: 'up',
  ArrowDown: 'down',
};

function stepsFor(orientation: ListOrientation): Record<string, 1 | -1> {
  const vertical = { ArrowDown: 1, ArrowUp: -1 } as const;
  const horizontal = { ArrowRight: 1, ArrowLeft: -1 } as const;
  if (orientation === 'vertical') return vertical;
  if (orientation === 'horizontal') return horizontal;
  return { ...vertical, ...horizontal };
}

export function useListKeyboardNav(itemCount: number, options: ListKeyboardNavOptions = {}): ListKeyboardNav {
  const {
    onActivate,
    resetKey,
    isItemDisabled = () => false,
    orientation = 'vertical',
    activateOnMove = true,
    onExit,
    selectedIndex = null,
  } = options;
  const [focusedIndex, setFocusedIndex] = useState<number | null>(null);
  const items = useRef<(HTMLElement | null)[]>([]);

  useEffect(() => {
    setFocusedIndex(null);
  }, [itemCount, resetKey]);

  const enabled = (i: number) => i >= 0 && i < itemCount && !isItemDisabled(i);

  function indexOf(node: Node | null): number | null {
    if (!node) return null;
    const i = items.current.findIndex((el, idx) => idx < itemCount && el != null && el.contains(node));
    return i === -1 ? null : i;
  }

  function current(): number | null {
    const holding = indexOf(typeof document === 'undefined' ? null : document.activeElement);
    if (holding !== null) return holding;
    return focusedIndex !== null && focusedIndex < itemCount ? focusedIndex : null;
  }

  function firstEnabled(from: number, step: 1 | -1): number | null {
    for (let n = 0, i = from; n < itemCount; n++, i = (i + step + itemCount) % itemCount) {
      if (enabled(i)) return i;
    }
    return null;
  }

  function moveTo(i: number | null) {
    if (i === null) return;
    setFocusedIndex(i);
    items.current[i]?.focus();
    if (activateOnMove) onActivate?.(i);
  }

  function onKeyDown(event: KeyboardEvent) {
    if (itemCount === 0 || event.altKey || event.ctrlKey || event.metaKey) return;
    const from = current();
    const step = stepsFor(orientation)[event.key];
    if (step !== undefined) {
      event.preventDefault();
      const start = from === null ? (step === 1 ? 0 : itemCount - 1) : (from + step + itemCount) % itemCount;
      moveTo(firstEnabled(start, step));
      return;
    }
    const exit = DIRECTION[event.key];
    if (exit) {
      if (onExit) {
        event.preventDefault();
        onExit(exit);
      }
      return;
    }
    if (event.key === 'Home' || event.key === 'End') {
      event.preventDefault();
      moveTo(event.key === 'Home' ? firstEnabled(0, 1) : firstEnabled(itemCount - 1, -1));
      return;
    }
    if (event.key === 'Enter' && from !== null && enabled(from)) {
      // Also keeps a link from following itself a second time.
      event.preventDefault();
      onActivate?.(from);
    }
  }

  function onFocus(event: FocusEvent) {
    const i = indexOf(event.target as Node);
    if (i !== null && i !== focusedIndex) setFocusedIndex(i);
  }

  const registerItem = useCallback(
    (index: number) => (element: HTMLElement | null) => {
      items.current[index] = element;
    },
    [],
  );

  function tabStop(): number {
    if (focusedIndex !== null && focusedIndex < itemCount) return focusedIndex;
    if (selectedIndex !== null && enabled(selectedIndex)) return selectedIndex;
    const first = firstEnabled(0, 1);
    if (first !== null) return first;
    return selectedIndex !== null && selectedIndex < itemCount ? selectedIndex : 0;
  }
  const stop = tabStop();

  return {
    focusedIndex,
    onKeyDown,
    onFocus,
    registerItem,
    getTabIndex: (index) => (index === stop ? 0 : -1),
  };
}
