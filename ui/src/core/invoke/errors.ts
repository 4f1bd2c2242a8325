export interface WireError {
  kind: string;
  message: string;
  code: string;
  expected: boolean;
}

/** A command that did not succeed: refused by the core, or never reached it. */
export class CommandError extends Error implements WireError {
  readonly kind: string;
  readonly code: string;
  readonly expected: boolean;

  constructor(error: WireError) {
    super(error.message);
    this.name = 'CommandError';
    this.kind = error.kind;
    this.code = error.code;
    this.expected = error.expected;
  }
}

export function networkFailure(code: string, message: string): CommandError {
  return new CommandError({ kind: 'NetworkFailure', code, message, expected: false });
}

export function authFailure(message = 'The session token was not accepted.'): CommandError {
  return new CommandError({ kind: 'AuthFailure', code: 'UNAUTHORIZED', message, expected: true });
}
