import { useTranslation } from 'react-i18next';
import './forms.css';

export type SaveState = 'idle' | 'saving' | 'saved' | 'failed';

interface SaveStateNoticeProps {
  state: SaveState;
  /** Saves what waits now instead of at the next try. */
  onRetry(): void;
  /** Why it failed, when the failure says more than "not saved". */
  reason?: string | null;
}

/**
 * The quiet line beside a form that saves by itself. It is a live region that is always
 * there, so screen readers hear the change without the layout jumping.
 */
export function SaveStateNotice({ state, onRetry, reason }: SaveStateNoticeProps) {
  const { t } = useTranslation();
  return (
    <div className={`save-state save-state-${state}`} role="status" aria-live="polite">
      {state === 'saving' && t('common.save_state_saving')}
      {state === 'saved' && t('common.save_state_saved')}
      {state === 'failed' && (
        <>
          {reason && <span className="save-state-reason">{reason}</span>}
          <button type="button" className="link-button save-state-retry" onClick={onRetry}>
            {t('common.save_state_failed_retry')}
          </button>
        </>
      )}
    </div>
  );
}
