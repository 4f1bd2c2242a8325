import { describe, expect, it } from 'vitest';
import { unwrap } from './envelope';
import { CommandError } from './errors';

describe('unwrap', () => {
  it('keeps the extra fields of a refusal as details', () => {
    const answer = {
      ok: false,
      error: { kind: 'ValidationFailure', message: 'Invalid service', code: 'INVALID_SERVICE', expected: true, fieldErrors: { title: 'required' } },
    };
    let caught: unknown;
    try {
      unwrap(answer);
    } catch (e) {
      caught = e;
    }
    expect(caught).toBeInstanceOf(CommandError);
    expect((caught as CommandError).code).toBe('INVALID_SERVICE');
    expect((caught as CommandError).details).toEqual({ fieldErrors: { title: 'required' } });
  });
});
