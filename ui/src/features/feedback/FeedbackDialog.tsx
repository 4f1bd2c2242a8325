import { useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../shared/dialog/Dialog';
import { snackbar } from '../../shared/toasts/snackbar';
import { sendFeedback } from '../../core/logging/diagnosticsCommands';
import { useAuthStore } from '../../core/session/authStore';
import { useFeedbackStore } from './feedbackStore';
import './FeedbackDialog.css';

const MAX_MESSAGE = 5_000;

/**
 * What the user tells us, sent to the error-reporting service. No name field; the e-mail
 * for an answer starts as the logged-in user's and may be cleared. The screenshot is the
 * window as it is behind the form, only where the host can capture it.
 */
export function FeedbackDialog({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const canCapture = useFeedbackStore((s) => s.screenshot);
  const [message, setMessage] = useState('');
  const [email, setEmail] = useState(() => useAuthStore.getState().user?.email ?? '');
  const [screenshot, setScreenshot] = useState(false);
  const [sending, setSending] = useState(false);
  const [failed, setFailed] = useState(false);
  const blank = message.trim() === '';

  async function submit(e: FormEvent) {
    e.preventDefault();
    if (blank || sending) return;
    setSending(true);
    setFailed(false);
    try {
      await sendFeedback({ message, email: email.trim() || undefined, screenshot: canCapture && screenshot });
      snackbar.success(t('feedback.sent'));
      onClose();
    } catch {
      // The form stays open with what was typed, so sending again is one click.
      setFailed(true);
      setSending(false);
    }
  }

  return (
    <Dialog
      title={t('feedback.title')}
      onDismiss={sending ? undefined : onClose}
      className="feedback-dialog"
      footer={
        <>
          <button type="button" className="button" onClick={onClose} disabled={sending}>
            {t('feedback.cancel')}
          </button>
          <button type="submit" form="feedback-form" className="button feedback-submit" disabled={blank || sending}>
            {sending ? t('feedback.sending') : t('feedback.send')}
          </button>
        </>
      }
    >
      <form id="feedback-form" className="feedback-form" onSubmit={(e) => void submit(e)}>
        <p className="feedback-intro">{t('feedback.intro')}</p>
        <label className="feedback-field">
          <span>{t('feedback.message_label')}</span>
          <textarea
            data-autofocus
            value={message}
            maxLength={MAX_MESSAGE}
            rows={6}
            placeholder={t('feedback.message_placeholder')}
            onChange={(e) => setMessage(e.target.value)}
          />
        </label>
        <label className="feedback-field">
          <span>{t('feedback.email_label')}</span>
          <input type="email" value={email} maxLength={320} onChange={(e) => setEmail(e.target.value)} />
        </label>
        {canCapture && (
          <label className="feedback-check">
            <input type="checkbox" checked={screenshot} onChange={(e) => setScreenshot(e.target.checked)} />
            <span>{t('feedback.screenshot')}</span>
          </label>
        )}
        {failed && (
          <p className="feedback-failed" role="alert">
            {t('feedback.not_sent')}
          </p>
        )}
      </form>
    </Dialog>
  );
}
