import { createLogger } from './logger';

let installed = false;

/** Uncaught errors and unhandled rejections end up in the log instead of vanishing. */
export function installGlobalErrorHandlers(win: Window | undefined = typeof window === 'undefined' ? undefined : window): void {
  if (installed || !win) return;
  installed = true;
  const log = createLogger('global');
  win.addEventListener('error', (event: ErrorEvent) => {
    // A script that failed to load carries no error object.
    log.error(
      'uncaught error:',
      event.error ?? { message: event.message, filename: event.filename, lineno: event.lineno, colno: event.colno },
    );
  });
  win.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) => {
    log.error('unhandled promise rejection:', event.reason);
  });
}
