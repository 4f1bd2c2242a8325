import { useTranslation } from 'react-i18next';
import { FeedbackIcon } from '../../shared/icons';
import { useFeedbackStore } from './feedbackStore';
import { FeedbackDialog } from './FeedbackDialog';

/** The title bar's feedback button and its form; nothing where reporting is off. */
export function FeedbackButton() {
  const { t } = useTranslation();
  const available = useFeedbackStore((s) => s.available);
  const open = useFeedbackStore((s) => s.open);
  if (!available) return null;
  return (
    <>
      <button
        type="button"
        className="titlebar-icon-button"
        aria-label={t('feedback.button')}
        title={t('feedback.button')}
        onClick={() => useFeedbackStore.getState().show()}
      >
        <FeedbackIcon />
      </button>
      {open && <FeedbackDialog onClose={() => useFeedbackStore.getState().hide()} />}
    </>
  );
}
