import { useEffect, useLayoutEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { appEvents } from '../events/appEvents';
import { registerPendingSave } from '../events/pendingSaves';
import { Autosave, type AutosaveChange, type AutosaveOptions, type AutosaveStatus } from './autosave';

/**
 * One autosave per record. Switching to another record, leaving the screen and the page going
 * away (`pagehide`) write what is pending; logout, logout everywhere and closing the window do
 * too, through the pending saves. A data reset discards it: it never lands in the next data.
 */
export function useAutosave<C extends AutosaveChange, R>(
  recordId: string,
  options: AutosaveOptions<C, R>,
  /** Leaving the screen: by default what is pending is written; a form that must do more on leaving (cut a version) says how. */
  leave?: (autosave: Autosave<C, R>) => Promise<unknown>,
): Autosave<C, R> {
  // The newest callbacks of the form, without a new engine on every render.
  const latest = useRef(options);
  const latestLeave = useRef(leave);
  useLayoutEffect(() => {
    latest.current = options;
    latestLeave.current = leave;
  });
  const { delayMs } = options;
  const autosave = useMemo(
    () =>
      new Autosave<C, R>(recordId, {
        delayMs,
        save: (id, change) => latest.current.save(id, change),
        merge: (older, newer) => (latest.current.merge ? latest.current.merge(older, newer) : ({ ...older, ...newer } as C)),
        onSaved: (result) => latest.current.onSaved?.(result),
        onFailed: (error, first) => latest.current.onFailed?.(error, first),
      }),
    [recordId, delayMs],
  );
  useEffect(() => {
    const unregister = registerPendingSave(() => autosave.flush());
    const offReset = appEvents.on('data-reset', () => autosave.discard());
    const onPageHide = () => void autosave.flush();
    window.addEventListener('pagehide', onPageHide);
    return () => {
      unregister();
      offReset();
      window.removeEventListener('pagehide', onPageHide);
      void (latestLeave.current ? latestLeave.current(autosave) : autosave.flush());
    };
  }, [autosave]);
  return autosave;
}

/** The state a form shows next to its fields: saving, saved, failed (and whether it is tried again). */
export function useAutosaveStatus<C extends AutosaveChange, R>(autosave: Autosave<C, R>): AutosaveStatus {
  return useSyncExternalStore(
    (listener) => autosave.subscribe(listener),
    () => autosave.currentStatus(),
  );
}
