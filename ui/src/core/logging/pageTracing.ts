import type { AppRouter } from '../navigation/appRouter';
import { sendPageSpans, type PageSpan } from './diagnosticsCommands';

type RouterState = AppRouter['state'];

/** The route's pattern ("/profiles/:profileId"): ids and search terms stay out of traces. */
export function routePattern(state: Pick<RouterState, 'matches'>): string {
  const parts = state.matches
    .map((m) => m.route.path ?? '')
    .filter((p) => p !== '')
    .join('/');
  const pattern = `/${parts}`.replace(/\/{2,}/g, '/');
  return pattern.length > 1 ? pattern.replace(/\/$/, '') : pattern;
}

function afterPaint(run: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(run, 0));
  else setTimeout(run, 0);
}

function send(span: PageSpan): void {
  // A lost trace is only lost; the core decides which traces are kept.
  sendPageSpans([span]).catch(() => {});
}

/**
 * The page load (from the start of the document to the first route on screen) and every
 * route change (from the change to the next frame) become spans the core may send on.
 * Answers a function that stops following the router.
 */
export function traceNavigation(router: AppRouter, now: () => number = () => Date.now()): () => void {
  const origin = typeof performance !== 'undefined' ? performance.timeOrigin : now();
  afterPaint(() => {
    const end = now();
    send({ op: 'pageload', name: routePattern(router.state), startMs: Math.round(origin), durationMs: Math.min(3_600_000, Math.max(0, Math.round(end - origin))) });
  });
  let location = router.state.location;
  return router.subscribe((state) => {
    if (state.location === location || state.navigation.state !== 'idle') return;
    location = state.location;
    const start = now();
    const name = routePattern(state);
    afterPaint(() => send({ op: 'navigation', name, startMs: start, durationMs: Math.min(3_600_000, Math.max(0, now() - start)) }));
  });
}
