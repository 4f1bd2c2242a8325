export interface CoreEvent {
  type: string;
  payload: unknown;
}

export type EventHandler = (event: CoreEvent) => void;

export interface Transport {
  readonly kind: 'desktop' | 'browser';
  invoke(command: string, args: object): Promise<unknown>;
  close(): void;
}

/** Parses one event as sent by the core; anything else is dropped. */
export function parseEvent(json: string): CoreEvent | null {
  try {
    const value: unknown = JSON.parse(json);
    if (typeof value === 'object' && value !== null && typeof (value as CoreEvent).type === 'string') {
      return { type: (value as CoreEvent).type, payload: (value as CoreEvent).payload ?? null };
    }
  } catch {
    // fall through
  }
  console.warn('caravell: dropped a malformed event');
  return null;
}
