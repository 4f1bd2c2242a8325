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
  /** Further fields some failures carry (fieldErrors, takenName, sessionIds …). */
  readonly details: Record<string, unknown>;
  /**
   * The core answered it: the core has already reported it if it was unexpected, so the
   * page's log records about it go to the log file only. False for failures of the transport.
   */
  readonly answeredByCore: boolean;

  constructor(error: WireError, details: Record<string, unknown> = {}, answeredByCore = false) {
    super(error.message);
    this.name = 'CommandError';
    this.kind = error.kind;
    this.code = error.code;
    this.expected = error.expected;
    this.details = details;
    this.answeredByCore = answeredByCore;
  }
}

export function networkFailure(code: string, message: string): CommandError {
  return new CommandError({ kind: 'NetworkFailure', code, message, expected: false });
}

export function authFailure(message = 'The session token was not accepted.'): CommandError {
  return new CommandError({ kind: 'AuthFailure', code: 'UNAUTHORIZED', message, expected: true });
}
