import { createLogger } from './logger';

const log = createLogger('render');
const reported = new WeakSet<object>();
let lastThrownValue: unknown;

/**
 * One error event per rendering error. React tells the root's handlers, and the route's
 * error page sees the same error again: whoever comes first reports it. The component
 * stack goes along; the core scrubs it before it leaves the machine.
 */
export function reportRenderError(what: string, error: unknown, componentStack?: string | null): void {
  if (typeof error === 'object' && error !== null) {
    if (reported.has(error)) return;
    reported.add(error);
  } else {
    if (Object.is(error, lastThrownValue)) return;
    lastThrownValue = error;
  }
  if (componentStack) log.error(what, error, `\ncomponent stack:${componentStack}`);
  else log.error(what, error);
}
