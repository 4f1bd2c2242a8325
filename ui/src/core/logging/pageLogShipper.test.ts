import { afterEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from '../invoke';
import type { PageLogRecord } from './diagnosticsCommands';
import { createLogger, setCoreLogSink } from './logger';
import { MAX_BATCH, RECORDS_PER_SECOND, createPageLogShipper } from './pageLogShipper';

function shipper(clock: { t: number }) {
  const sent: { records: PageLogRecord[]; dropped: number }[] = [];
  const pending: (() => void)[] = [];
  const s = createPageLogShipper(
    async (records, dropped) => {
      sent.push({ records, dropped });
    },
    () => clock.t,
    (run) => pending.push(run),
  );
  return { s, sent, pending };
}

afterEach(() => setCoreLogSink(null));

describe('page log shipper', () => {
  it.each([
    {
      what: 'the same error ten thousand times is one record with its count',
      message: () => 'uncaught error: render loop',
      records: 1,
      repeats: 10_000,
      dropped: 0,
    },
    {
      what: 'ten thousand different errors in a second: a capped number go out, the rest are counted',
      message: (i: number) => `uncaught error: loop ${i}`,
      records: RECORDS_PER_SECOND,
      repeats: 1,
      dropped: 10_000 - RECORDS_PER_SECOND,
    },
  ])('$what', async ({ message, records, repeats, dropped }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const clock = { t: 1_000 };
    const { s, sent } = shipper(clock);
    setCoreLogSink(s.sink);
    const log = createLogger('global');
    // The clock stands still: all of it within one second.
    for (let i = 0; i < 10_000; i++) log.error(message(i), new RangeError('boom'));
    await s.flush();
    const all = sent.flatMap((b) => b.records);
    expect(all).toHaveLength(records);
    expect(sent.every((b) => b.records.length <= MAX_BATCH)).toBe(true);
    expect(all[0]).toMatchObject({ level: 'error', scope: 'global', error: { name: 'RangeError', message: 'boom' } });
    expect(all[0]!.repeats ?? 1).toBe(repeats);
    expect(sent.reduce((n, b) => n + b.dropped, 0)).toBe(dropped);
  });

  it('keeps debug records to the console, strips control characters and sends the scope apart from the text', async () => {
    vi.spyOn(console, 'debug').mockImplementation(() => {});
    vi.spyOn(console, 'info').mockImplementation(() => {});
    const clock = { t: 0 };
    const { s, sent, pending } = shipper(clock);
    setCoreLogSink(s.sink);
    createLogger('auth-store').debug('only here');
    createLogger('Auth Store').info('bell\u0007 rang\nnext line');
    expect(pending).toHaveLength(1);
    pending[0]!();
    await s.flush();
    expect(sent.flatMap((b) => b.records)).toEqual([{ level: 'info', scope: 'auth-store', message: 'bell rang\nnext line' }]);
  });

  it('marks records about a failure the core answered, which the core reported already; transport failures stay unmarked', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const clock = { t: 0 };
    const { s, sent } = shipper(clock);
    setCoreLogSink(s.sink);
    const wire = { kind: 'DatabaseFailure', code: 'DATABASE_ERROR', message: 'disk I/O error', expected: false };
    createLogger('profile-list-store').error('loading the profiles failed', new CommandError(wire, {}, true));
    createLogger('profile-list-store').error('loading failed', new CommandError({ ...wire, kind: 'NetworkFailure', code: 'UNREACHABLE' }));
    await s.flush();
    expect(sent.flatMap((b) => b.records).map((r) => r.coreFailure ?? false)).toEqual([true, false]);
  });

  it('says on the console, never through the logger, when the core does not take the records', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const send = vi.fn(() => Promise.reject(new Error('transport gone')));
    const s = createPageLogShipper(send, () => 0, () => {});
    setCoreLogSink(s.sink);
    createLogger('app').error('first');
    await s.flush();
    expect(send).toHaveBeenCalledTimes(1);
    expect(error.mock.calls.map((c) => String(c[0]))).toContain('[page-log] [user=-] records not handed to the core:');
  });
});
