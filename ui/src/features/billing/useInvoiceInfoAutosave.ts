import { useEffect, useMemo, useRef } from 'react';
import { appEvents } from '../../core/events/appEvents';
import { registerPendingSave } from '../../core/events/pendingSaves';
import { InvoiceInfoAutosave, type AutosaveCallbacks } from './invoiceInfoAutosave';

/**
 * One autosave per account. Leaving the page, logout and closing the window write what
 * is pending first (they flush every pending save); when the data goes away (data-reset)
 * whatever is still pending is dropped, so it never lands in the next user's data.
 */
export function useInvoiceInfoAutosave(accountId: string, callbacks: AutosaveCallbacks): InvoiceInfoAutosave {
  const latest = useRef(callbacks);
  latest.current = callbacks;
  const autosave = useMemo(
    () =>
      new InvoiceInfoAutosave(accountId, {
        onSaved: (s) => latest.current.onSaved(s),
        onIbanRefused: (e) => latest.current.onIbanRefused(e),
        onStatus: (status, error, retrying) => latest.current.onStatus(status, error, retrying),
      }),
    [accountId],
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
      void autosave.flush();
    };
  }, [autosave]);
  return autosave;
}
