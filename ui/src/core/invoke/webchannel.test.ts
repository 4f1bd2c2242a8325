import { afterEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from './errors';
import type { CoreEvent } from './types';
import { createWebChannelTransport, type Bridge, type QWebChannelCtor } from './webchannel';

/** Stands in for the host: records invoke calls and lets the test answer them in any order. */
function fakeHost() {
  const sent: { requestId: string; command: string; args: unknown }[] = [];
  const answered: ((id: string, env: string) => void)[] = [];
  const eventListeners: ((json: string) => void)[] = [];
  const bridge: Bridge = {
    invoke: (requestId, command, argsJson) => sent.push({ requestId, command, args: JSON.parse(argsJson) }),
    answered: { connect: (h) => answered.push(h) },
    event: { connect: (h) => eventListeners.push(h) },
  };
  const QWebChannel: QWebChannelCtor = class {
    constructor(transport: unknown, ready: (channel: { objects: Record<string, unknown> }) => void) {
      expect(transport).toBe('qt-transport');
      ready({ objects: { bridge } });
    }
  };
  return {
    sent,
    load: async () => {
      window.QWebChannel = QWebChannel;
    },
    answer: (requestId: string, envelope: unknown) => answered.forEach((h) => h(requestId, JSON.stringify(envelope))),
    event: (json: string) => eventListeners.forEach((h) => h(json)),
  };
}

afterEach(() => {
  delete window.QWebChannel;
});

describe('desktop transport', () => {
  it('matches answers to requests by id, in whatever order they come', async () => {
    const host = fakeHost();
    const t = createWebChannelTransport({ qtTransport: 'qt-transport', onEvent: () => {}, load: host.load });
    const info = t.invoke('app.info', {});
    const bad = t.invoke('nope.nothing', { a: 1 });
    await expect.poll(() => host.sent.length).toBe(2);
    const [first, second] = host.sent;
    expect(first!.requestId).not.toBe(second!.requestId);
    expect(second).toMatchObject({ command: 'nope.nothing', args: { a: 1 } });

    host.answer(second!.requestId, {
      ok: false,
      error: { kind: 'ValidationFailure', message: 'unknown', code: 'UNKNOWN_COMMAND', expected: true },
    });
    host.answer(first!.requestId, { ok: true, value: { name: 'Caravell' } });
    await expect(info).resolves.toEqual({ name: 'Caravell' });
    const e = await bad.catch((err: unknown) => err);
    expect(e).toBeInstanceOf(CommandError);
    expect((e as CommandError).code).toBe('UNKNOWN_COMMAND');
  });

  it('passes the host’s events on and fails commands when the bridge cannot load', async () => {
    const host = fakeHost();
    const events: CoreEvent[] = [];
    const t = createWebChannelTransport({ qtTransport: 'qt-transport', onEvent: (e) => events.push(e), load: host.load });
    const ready = t.invoke('app.ready', {});
    await expect.poll(() => host.sent.length).toBe(1);
    host.answer(host.sent[0]!.requestId, { ok: true, value: null });
    await expect(ready).resolves.toBeNull();
    host.event('{"type":"data-reset","payload":null}');
    expect(events).toEqual([{ type: 'data-reset', payload: null }]);

    vi.spyOn(console, 'error').mockImplementation(() => {});
    const broken = createWebChannelTransport({
      qtTransport: 'qt-transport',
      onEvent: () => {},
      load: () => Promise.reject(new Error('404')),
    });
    const e = await broken.invoke('app.info', {}).catch((err: unknown) => err);
    expect((e as CommandError).kind).toBe('NetworkFailure');
  });
});
