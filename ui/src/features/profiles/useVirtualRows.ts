import { useCallback, useLayoutEffect, useRef, useState } from 'react';

const OVERSCAN = 8;
// Until the box has a size (first paint, test DOMs without layout) this many rows are drawn.
const FALLBACK_VISIBLE = 40;

/**
 * Draws only the rows in view of a scrolling box of fixed-height rows, so a list of ten
 * thousand clients stays as quick as one of ten.
 */
export function useVirtualRows(count: number, rowHeight: number) {
  const box = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [height, setHeight] = useState(0);

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    setHeight(el.clientHeight);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setHeight(el.clientHeight));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const visible = height > 0 ? Math.ceil(height / rowHeight) : FALLBACK_VISIBLE;
  const first = Math.max(0, Math.floor(scrollTop / rowHeight) - OVERSCAN);
  const last = Math.min(count, Math.floor(scrollTop / rowHeight) + visible + OVERSCAN);

  /** Scrolls just enough for row `index` to be in view. */
  const reveal = useCallback(
    (index: number) => {
      const el = box.current;
      if (!el) return;
      const top = index * rowHeight;
      const viewHeight = el.clientHeight || visible * rowHeight;
      if (top < el.scrollTop) el.scrollTop = top;
      else if (top + rowHeight > el.scrollTop + viewHeight) el.scrollTop = top + rowHeight - viewHeight;
      setScrollTop(el.scrollTop);
    },
    [rowHeight, visible],
  );

  return {
    box,
    first,
    last,
    totalHeight: count * rowHeight,
    onScroll: () => setScrollTop(box.current?.scrollTop ?? 0),
    reveal,
  };
}
