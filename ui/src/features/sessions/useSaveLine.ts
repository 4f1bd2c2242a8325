import { useCallback, useRef, useState } from 'react';
import type { SaveState } from '../../shared/forms/SaveStateNotice';

/** The state of the save line for writes that run at once; a failed one can be tried again. */
export function useSaveLine() {
  const [state, setState] = useState<SaveState>('idle');
  const last = useRef<(() => Promise<boolean>) | null>(null);

  const run = useCallback(async (write: () => Promise<boolean>): Promise<boolean> => {
    last.current = write;
    setState('saving');
    const ok = await write();
    setState(ok ? 'saved' : 'failed');
    return ok;
  }, []);

  const retry = useCallback(() => {
    if (last.current) void run(last.current);
  }, [run]);

  /** A refusal the field explains itself: nothing to retry. */
  const dismiss = useCallback(() => {
    last.current = null;
    setState('idle');
  }, []);

  return { state, run, retry, dismiss };
}
