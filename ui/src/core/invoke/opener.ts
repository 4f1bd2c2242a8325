import type { CoreEvent } from './types';

const OPENABLE = new Set(['http:', 'https:', 'mailto:', 'tel:']);

/** Opens an outside address in a new tab; anything but web, mail and phone links is ignored. */
export function openExternal(url: unknown, open: Window['open'] = window.open.bind(window)): boolean {
  if (typeof url !== 'string') return false;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  if (!OPENABLE.has(parsed.protocol)) return false;
  open(parsed.href, '_blank', 'noopener');
  return true;
}

/** In the browser the core cannot open a window itself; it asks the page to. */
export function handleOpenerEvent(event: CoreEvent, open?: Window['open']): void {
  if (event.type !== 'opener.open') return;
  const payload = event.payload as { url?: unknown } | null;
  openExternal(payload?.url, open);
}
