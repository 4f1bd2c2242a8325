import { CommandError, networkFailure, type WireError } from './errors';

export type Envelope<T = unknown> = { ok: true; value: T } | { ok: false; error: WireError };

function isRecord(x: unknown): x is Record<string, unknown> {
  return typeof x === 'object' && x !== null && !Array.isArray(x);
}

export function isEnvelope(x: unknown): x is Envelope {
  if (!isRecord(x)) return false;
  if (x.ok === true) return 'value' in x;
  return x.ok === false && isRecord(x.error) && typeof x.error.kind === 'string';
}

/** The answer's value, or the core's refusal as a CommandError. */
export function unwrap<T>(answer: unknown): T {
  if (!isEnvelope(answer)) throw networkFailure('BAD_ANSWER', 'The answer is not a command envelope.');
  if (answer.ok) return answer.value as T;
  const { kind, code, message, expected, ...details } = answer.error as WireError & Record<string, unknown>;
  throw new CommandError(
    {
      kind,
      code: typeof code === 'string' ? code : '',
      message: typeof message === 'string' ? message : '',
      expected: expected === true,
    },
    details,
    true,
  );
}
