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
  const e = answer.error;
  throw new CommandError({
    kind: e.kind,
    code: typeof e.code === 'string' ? e.code : '',
    message: typeof e.message === 'string' ? e.message : '',
    expected: e.expected === true,
  });
}
