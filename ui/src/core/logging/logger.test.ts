import { afterEach, describe, expect, it, vi } from 'vitest';
import { installGlobalErrorHandlers } from './globalErrorHandlers';
import { createLogger, formatRecord, renderValue, sanitizeUsername, setCoreLogSink, setLogUserSource } from './logger';

afterEach(() => {
  setLogUserSource(() => null);
  setCoreLogSink(null);
});

function chain(length: number): Error {
  let e: Error | undefined;
  for (let i = length; i >= 1; i--) e = new Error(`link ${i}`, e ? { cause: e } : undefined);
  return e!;
}

describe('log records', () => {
  it('tag the user whose data is open, resolved at each record', () => {
    let name: string | null = null;
    setLogUserSource(() => name);
    const before = formatRecord('auth-store', ['login', 'started']);
    name = 'Anna Müller@praxis';
    const during = formatRecord('auth-store', ['x']);
    name = null;
    expect([before, during, formatRecord('auth-store', ['y'])]).toEqual([
      '[auth-store] [user=-] login started',
      '[auth-store] [user=Anna_M_ller_praxis] x',
      '[auth-store] [user=-] y',
    ]);
    expect(sanitizeUsername('a.b-c_d')).toBe('a_b-c_d');
  });

  it('render an error with at most five causes, and errors inside objects instead of {}', () => {
    const text = renderValue(chain(7));
    expect(text.startsWith('Error: link 1')).toBe(true);
    expect(text.match(/caused by: /g)).toHaveLength(5);
    expect(text).toContain('caused by: Error: link 6');
    expect(text).not.toContain('link 7');

    expect(renderValue(new Error('top', { cause: { code: 42 } }))).toMatch(/caused by: \{"code":42\}$/);

    const inObject = renderValue({ step: 'open', error: new TypeError('bad key') });
    expect(inObject).toContain('"step":"open"');
    expect(inObject).toContain('TypeError: bad key');

    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(renderValue(cyclic)).toBe('[object Object]');
  });

  it('go to the console at their level and to the sink, and never throw when the sink does', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const sink = vi.fn(() => {
      throw new Error('bridge gone');
    });
    setCoreLogSink(sink);
    expect(() => createLogger('db').warn('slow', 3)).not.toThrow();
    expect(warn).toHaveBeenCalledWith('[db] [user=-] slow 3');
    expect(sink).toHaveBeenCalledWith('warn', '[db] [user=-] slow 3', ['slow', 3]);
    expect(error.mock.calls[0]![0]).toContain('hand-off failed');
  });
});

describe('global error handlers', () => {
  it('log uncaught errors and unhandled rejections once, even when installed twice', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    installGlobalErrorHandlers(window);
    installGlobalErrorHandlers(window);

    window.dispatchEvent(new ErrorEvent('error', { error: new RangeError('boom') }));
    window.dispatchEvent(new ErrorEvent('error', { message: 'Script error.', filename: 'a.js', lineno: 3, colno: 7 }));
    const rejection = new Event('unhandledrejection') as PromiseRejectionEvent;
    Object.defineProperty(rejection, 'reason', { value: 'nope' });
    window.dispatchEvent(rejection);

    const lines = error.mock.calls.map((c) => String(c[0]));
    expect(lines).toHaveLength(3);
    expect(lines[0]).toMatch(/^\[global\] \[user=-\] uncaught error: RangeError: boom/);
    expect(lines[1]).toBe('[global] [user=-] uncaught error: {"message":"Script error.","filename":"a.js","lineno":3,"colno":7}');
    expect(lines[2]).toBe('[global] [user=-] unhandled promise rejection: nope');
  });
});
