import { afterEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from './errors';
import { createHttpTransport } from './http';
import type { CoreEvent, Transport } from './types';

const json = (body: unknown, status = 200) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

/** A body that delivers the given chunks and then ends, like a dropped connection. */
function stream(chunks: string[]): Response {
  const encoder = new TextEncoder();
  return new Response(
    new ReadableStream<Uint8Array>({
      start(controller) {
        for (const chunk of chunks) controller.enqueue(encoder.encode(chunk));
        controller.close();
      },
    }),
    { headers: { 'Content-Type': 'text/event-stream' } },
  );
}

/** An event stream that stays open until aborted. */
function openStream(init?: RequestInit): Promise<Response> {
  return new Promise((_, reject) => init?.signal?.addEventListener('abort', () => reject(new Error('aborted'))));
}

let transport: Transport | null = null;
afterEach(() => transport?.close());

function make(
  route: (url: string, init?: RequestInit) => Promise<Response> | Response,
  onEvent: (e: CoreEvent) => void = () => {},
) {
  const fetch = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => route(String(input), init));
  transport = createHttpTransport({ token: 'tok', onEvent, fetch, retryMs: 1, maxRetryMs: 1 });
  return { transport, fetch };
}

async function rejection(p: Promise<unknown>): Promise<CommandError> {
  const e = await p.then(
    () => null,
    (err: unknown) => err,
  );
  expect(e).toBeInstanceOf(CommandError);
  return e as CommandError;
}

describe('HTTP transport: commands', () => {
  it('posts the arguments with the bearer token and resolves with the value', async () => {
    const { transport, fetch } = make((url, init) =>
      url === '/api/invoke/app.openUrl' ? json({ ok: true, value: { opened: true } }) : openStream(init),
    );
    await expect(transport.invoke('app.openUrl', { url: 'https://example.org' })).resolves.toEqual({ opened: true });
    const [, init] = fetch.mock.calls.find(([url]) => String(url).startsWith('/api/invoke/'))!;
    expect(init?.method).toBe('POST');
    expect(new Headers(init?.headers).get('Authorization')).toBe('Bearer tok');
    expect(new Headers(init?.headers).get('Content-Type')).toBe('application/json');
    expect(JSON.parse(String(init?.body))).toEqual({ url: 'https://example.org' });
  });

  it('turns a refusal into a CommandError with the core’s fields', async () => {
    const { transport } = make((url, init) =>
      url.startsWith('/api/invoke/')
        ? json(
            { ok: false, error: { kind: 'ValidationFailure', message: 'no such command', code: 'UNKNOWN_COMMAND', expected: true } },
            404,
          )
        : openStream(init),
    );
    const e = await rejection(transport.invoke('nope.nothing', {}));
    expect({ kind: e.kind, code: e.code, message: e.message, expected: e.expected }).toEqual({
      kind: 'ValidationFailure',
      code: 'UNKNOWN_COMMAND',
      message: 'no such command',
      expected: true,
    });
  });

  it('reports 401 as AuthFailure, with or without an envelope', async () => {
    let withEnvelope = true;
    const { transport } = make((url, init) => {
      if (!url.startsWith('/api/invoke/')) return openStream(init);
      return withEnvelope
        ? json({ ok: false, error: { kind: 'AuthFailure', message: 'bad token', code: 'UNAUTHORIZED', expected: true } }, 401)
        : new Response('Unauthorized', { status: 401 });
    });
    for (withEnvelope of [true, false]) {
      const e = await rejection(transport.invoke('app.info', {}));
      expect([e.kind, e.code]).toEqual(['AuthFailure', 'UNAUTHORIZED']);
    }
  });

  it('reports an unreachable server or a non-envelope answer as NetworkFailure', async () => {
    let answer: () => Response = () => {
      throw new TypeError('Failed to fetch');
    };
    const { transport } = make((url, init) => (url.startsWith('/api/invoke/') ? answer() : openStream(init)));
    expect((await rejection(transport.invoke('app.info', {}))).kind).toBe('NetworkFailure');
    answer = () => new Response('<html>Bad gateway</html>', { status: 502 });
    const e = await rejection(transport.invoke('app.info', {}));
    expect([e.kind, e.code]).toEqual(['NetworkFailure', 'HTTP_502']);
  });
});

describe('HTTP transport: events', () => {
  it('reads the stream with the token, delivers events split across chunks, and reconnects after a drop', async () => {
    const events: CoreEvent[] = [];
    const bodies = [
      () => stream(['data: {"type":"jobs.progress",', '"payload":{"done":1}}\n', '\ndata: {"type":"data-re', 'set","payload":null}\n\n']),
      () => stream(['data: {"type":"after.reconnect","payload":2}\n\n']),
    ];
    const { fetch } = make(
      (url, init) => (url === '/api/events' ? (bodies.shift() ?? (() => openStream(init)))() : json({ ok: true, value: null })),
      (e) => events.push(e),
    );
    await vi.waitFor(() => expect(events.map((e) => e.type)).toEqual(['jobs.progress', 'data-reset', 'after.reconnect']));
    expect(events[0]!.payload).toEqual({ done: 1 });
    const eventCalls = fetch.mock.calls.filter(([url]) => url === '/api/events');
    expect(eventCalls.length).toBeGreaterThanOrEqual(2);
    for (const [, init] of eventCalls) expect(new Headers(init?.headers).get('Authorization')).toBe('Bearer tok');
  });
});
