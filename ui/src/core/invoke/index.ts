import { networkFailure } from './errors';
import { createHttpTransport } from './http';
import { handleOpenerEvent } from './opener';
import { takeToken } from './token';
import type { CoreEvent, EventHandler, Transport } from './types';
import { createWebChannelTransport } from './webchannel';

export { CommandError } from './errors';
export type { CoreEvent, EventHandler, Transport } from './types';

let transport: Transport | null = null;
const handlers = new Set<EventHandler>();

function emit(event: CoreEvent): void {
  for (const handler of [...handlers]) {
    try {
      handler(event);
    } catch (e) {
      console.error(`caravell: handler for ${event.type} failed`, e);
    }
  }
}

/** Calls one command of the core. Resolves with its value or rejects with a CommandError. */
export function invoke<T>(command: string, args?: object): Promise<T> {
  if (!transport) return Promise.reject(networkFailure('NO_TRANSPORT', 'No transport was started.'));
  return transport.invoke(command, args ?? {}) as Promise<T>;
}

/** Which transport is installed: "desktop" inside the Qt window, "browser" under caravell-serve. */
export function transportKind(): Transport['kind'] | null {
  return transport?.kind ?? null;
}

/** Receives every event of the core until the returned function is called. */
export function subscribe(handler: EventHandler): () => void {
  handlers.add(handler);
  return () => {
    handlers.delete(handler);
  };
}

/** Replaces the transport; tests install a fake one. The factory gets the event sink. */
export function installTransport(make: (emit: (event: CoreEvent) => void) => Transport): Transport {
  transport?.close();
  transport = make(emit);
  return transport;
}

/** Picks the desktop bridge inside the Qt window, otherwise HTTP to caravell-serve. */
export function startTransport(win: Window = window): Transport {
  const qtTransport = win.qt?.webChannelTransport;
  if (qtTransport) {
    return installTransport((onEvent) => createWebChannelTransport({ qtTransport, onEvent }));
  }
  const token = takeToken(win);
  subscribe((event) => handleOpenerEvent(event));
  return installTransport((onEvent) => createHttpTransport({ token, onEvent }));
}
