import { describe, expect, it } from 'vitest';
import { CommandError } from '../../core/invoke';
import { fieldErrorsOf } from './catalogStore';

const failure = (code: string) => ({ kind: 'ValidationFailure', code, message: 'refused', expected: true });

describe('fieldErrorsOf', () => {
  it.each([
    ['the dialog check', new CommandError(failure('INVALID_SERVICE'), { fieldErrors: { title: 'required' } }), { title: 'required' }],
    [
      'the argument check',
      new CommandError(failure('INVALID_ARGUMENTS'), {
        fieldErrors: [{ field: 'title', code: 'too_long', message: 'title is too long' }],
      }),
      { title: 'invalid' },
    ],
    ['anything else', new Error('boom'), {}],
  ])('marks the fields of %s', (_name, error, expected) => {
    expect(fieldErrorsOf(error)).toEqual(expected);
  });
});
