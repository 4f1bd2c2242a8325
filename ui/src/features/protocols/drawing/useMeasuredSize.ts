import { useEffect, useState, type RefObject } from 'react';

export interface MeasuredSize {
  width: number;
  height: number;
}

/** The element's content size, followed as it changes; null until it has been laid out. */
export function useMeasuredSize(ref: RefObject<HTMLElement | null>): MeasuredSize | null {
  const [size, setSize] = useState<MeasuredSize | null>(null);

  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => {
      const width = el.clientWidth;
      const height = el.clientHeight;
      // A hidden element (a collapsed toggle, a tab not shown) has no size worth drawing at.
      if (width <= 0) return;
      setSize((s) => (s && s.width === width && s.height === height ? s : { width, height }));
    };
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => observer?.disconnect();
  }, [ref]);

  return size;
}
