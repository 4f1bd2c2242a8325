import { useCallback, useEffect, useState, type RefObject } from 'react';

export interface HorizontalOverflow {
  /** Content hidden to the left / to the right. */
  before: boolean;
  after: boolean;
  /** Scrolls by most of the visible width. */
  scroll(direction: -1 | 1): void;
}

/** For a row that scrolls sideways in narrow windows: where content is hidden, and a way to scroll to it. */
export function useHorizontalOverflow(ref: RefObject<HTMLElement | null>): HorizontalOverflow {
  const [edges, setEdges] = useState({ before: false, after: false });

  const measure = useCallback(() => {
    const el = ref.current;
    if (!el) return;
    const before = el.scrollLeft > 1;
    const after = el.scrollLeft + el.clientWidth < el.scrollWidth - 1;
    setEdges((e) => (e.before === before && e.after === after ? e : { before, after }));
  }, [ref]);

  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    measure();
    el.addEventListener('scroll', measure, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => {
      el.removeEventListener('scroll', measure);
      observer?.disconnect();
    };
  }, [ref, measure]);

  const scroll = useCallback(
    (direction: -1 | 1) => {
      const el = ref.current;
      el?.scrollBy?.({ left: direction * el.clientWidth * 0.8, behavior: 'smooth' });
    },
    [ref],
  );

  return { ...edges, scroll };
}
