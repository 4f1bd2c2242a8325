import { authFailure, networkFailure } from './errors';
import { isEnvelope, unwrap } from './envelope';
import { SseParser } from './sse';
import { parseEvent, type CoreEvent, type Transport } from './types';

export interface HttpTransportOptions {
  token: string | null;
  onEvent: (event: CoreEvent) => void;
  fetch?: typeof fetch;
  /** Back-off before reconnecting the event stream: starts here, doubles up to maxRetryMs. */
  retryMs?: number;
  maxRetryMs?: number;
}

async function readJson(res: Response): Promise<unknown> {
  try {
    return await res.json();
  } catch {
    return undefined;
  }
}

/** Commands over POST /api/invoke/<command>, events over the SSE stream GET /api/events. */
export function createHttpTransport(options: HttpTransportOptions): Transport {
  const fetchFn = options.fetch ?? window.fetch.bind(window);
  const auth: Record<string, string> = options.token ? { Authorization: `Bearer ${options.token}` } : {};
  const retryMs = options.retryMs ?? 500;
  const maxRetryMs = options.maxRetryMs ?? 5000;
  const stop = new AbortController();

  async function invoke(command: string, args: object): Promise<unknown> {
    let res: Response;
    try {
      res = await fetchFn(`/api/invoke/${encodeURIComponent(command)}`, {
        method: 'POST',
        headers: { ...auth, 'Content-Type': 'application/json' },
        body: JSON.stringify(args),
        cache: 'no-store',
      });
    } catch (e) {
      throw networkFailure('UNREACHABLE', `caravell-serve is not reachable: ${String(e)}`);
    }
    const body = await readJson(res);
    if (isEnvelope(body)) return unwrap(body);
    if (res.status === 401) throw authFailure();
    throw networkFailure(res.ok ? 'BAD_ANSWER' : `HTTP_${res.status}`, `Unexpected answer (HTTP ${res.status}).`);
  }

  function pause(ms: number): Promise<void> {
    return new Promise((resolve) => {
      const onAbort = () => {
        clearTimeout(timer);
        resolve();
      };
      const timer = setTimeout(() => {
        stop.signal.removeEventListener('abort', onAbort);
        resolve();
      }, ms);
      stop.signal.addEventListener('abort', onAbort, { once: true });
    });
  }

  // EventSource cannot send the Authorization header, so the stream is read by hand.
  async function readEvents(): Promise<void> {
    let delay = retryMs;
    while (!stop.signal.aborted) {
      try {
        const res = await fetchFn('/api/events', {
          headers: { ...auth, Accept: 'text/event-stream' },
          cache: 'no-store',
          signal: stop.signal,
        });
        if (res.ok && res.body) {
          delay = retryMs;
          const reader = res.body.getReader();
          const decoder = new TextDecoder();
          const parser = new SseParser();
          for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            for (const data of parser.push(decoder.decode(value, { stream: true }))) {
              const event = parseEvent(data);
              if (event) options.onEvent(event);
            }
          }
        }
      } catch {
        // dropped or refused: try again below
      }
      if (stop.signal.aborted) break;
      await pause(delay);
      delay = Math.min(delay * 2, maxRetryMs);
    }
  }

  void readEvents();

  return {
    kind: 'browser',
    invoke,
    close: () => stop.abort(),
  };
}
