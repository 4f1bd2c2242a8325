import { CommandError, installTransport, type CoreEvent } from '../core/invoke';

type Handler = (args: Record<string, unknown>) => unknown;

/**
 * Installs a transport that answers from the given handlers and records every call; `kind`
 * "desktop" stands for the desktop window (its desktop-only actions show).
 */
export function fakeCore(handlers: Record<string, Handler>, { kind = 'browser' }: { kind?: 'browser' | 'desktop' } = {}) {
  const calls: { command: string; args: Record<string, unknown> }[] = [];
  let emit: (event: CoreEvent) => void = () => {};
  installTransport((sink) => {
    emit = sink;
    return {
      kind,
      async invoke(command, args) {
        calls.push({ command, args: args as Record<string, unknown> });
        const handler = handlers[command];
        if (!handler) {
          throw new CommandError({ kind: 'ValidationFailure', code: 'UNKNOWN_COMMAND', message: command, expected: true });
        }
        return handler(args as Record<string, unknown>);
      },
      close() {},
    };
  });
  return {
    calls,
    emit: (event: CoreEvent) => emit(event),
    count: (command: string) => calls.filter((c) => c.command === command).length,
  };
}
