import { CommandError, networkFailure } from './errors';
import { unwrap } from './envelope';
import { parseEvent, type CoreEvent, type Transport } from './types';

interface QtSignal<Args extends unknown[]> {
  connect(handler: (...args: Args) => void): void;
}

/** The host's bridge object as QWebChannel exposes it. */
export interface Bridge {
  invoke(requestId: string, command: string, argsJson: string): void;
  answered: QtSignal<[requestId: string, envelopeJson: string]>;
  event: QtSignal<[eventJson: string]>;
}

export type QWebChannelCtor = new (
  transport: unknown,
  ready: (channel: { objects: Record<string, unknown> }) => void,
) => unknown;

declare global {
  interface Window {
    qt?: { webChannelTransport?: unknown };
    QWebChannel?: QWebChannelCtor;
  }
}

/** Adds a same-origin script element; the page's policy allows 'self' scripts only. */
export function loadScript(src: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.async = true;
    script.onload = () => resolve();
    script.onerror = () => reject(new Error(`could not load ${src}`));
    document.head.appendChild(script);
  });
}

export interface WebChannelTransportOptions {
  qtTransport: unknown;
  onEvent: (event: CoreEvent) => void;
  /** Makes window.QWebChannel available; by default loads the host's /qwebchannel.js. */
  load?: () => Promise<void>;
}

export function createWebChannelTransport(options: WebChannelTransportOptions): Transport {
  const load = options.load ?? (() => loadScript('/qwebchannel.js'));
  const pending = new Map<string, { resolve: (v: unknown) => void; reject: (e: unknown) => void }>();
  let nextId = 0;

  function onAnswer(requestId: string, envelopeJson: string): void {
    const waiter = pending.get(requestId);
    if (!waiter) return;
    pending.delete(requestId);
    try {
      waiter.resolve(unwrap(JSON.parse(envelopeJson)));
    } catch (e) {
      waiter.reject(e instanceof CommandError ? e : networkFailure('BAD_ANSWER', 'The answer is not JSON.'));
    }
  }

  const bridge: Promise<Bridge> = load().then(
    () =>
      new Promise<Bridge>((resolve, reject) => {
        const QWebChannel = window.QWebChannel;
        if (!QWebChannel) {
          reject(new Error('QWebChannel is missing'));
          return;
        }
        new QWebChannel(options.qtTransport, (channel) => {
          const b = channel.objects.bridge as Bridge | undefined;
          if (!b) {
            reject(new Error('the host offers no bridge object'));
            return;
          }
          b.answered.connect(onAnswer);
          b.event.connect((json) => {
            const event = parseEvent(json);
            if (event) options.onEvent(event);
          });
          resolve(b);
        });
      }),
  );
  // Reported to each caller of invoke instead.
  bridge.catch((e: unknown) => console.error('caravell: desktop bridge unavailable', e));

  async function invoke(command: string, args: object): Promise<unknown> {
    let b: Bridge;
    try {
      b = await bridge;
    } catch (e) {
      throw networkFailure('BRIDGE_UNAVAILABLE', `The desktop bridge is unavailable: ${String(e)}`);
    }
    const requestId = `r${++nextId}`;
    return new Promise((resolve, reject) => {
      pending.set(requestId, { resolve, reject });
      b.invoke(requestId, command, JSON.stringify(args));
    });
  }

  return {
    kind: 'desktop',
    invoke,
    close: () => {
      for (const waiter of pending.values()) waiter.reject(networkFailure('CLOSED', 'The transport was closed.'));
      pending.clear();
    },
  };
}
