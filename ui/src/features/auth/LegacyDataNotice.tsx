import { useTranslation } from 'react-i18next';
import { Dialog } from '../../shared/dialog/Dialog';
import { selectShowLegacyNotice, useAuthStore } from '../../core/session/authStore';

/** Blocks the app until the user has read that this account still lives in the old application. */
export function LegacyDataNotice() {
  const { t } = useTranslation();
  const show = useAuthStore(selectShowLegacyNotice);
  const acknowledge = useAuthStore((s) => s.acknowledgeLegacyWarning);
  if (!show) return null;
  return (
    <Dialog
      title={t('migration_phase.warning_title')}
      footer={
        <button type="button" className="button button-primary" data-autofocus onClick={acknowledge}>
          {t('migration_phase.warning_confirm')}
        </button>
      }
    >
      <p>{t('migration_phase.warning_body')}</p>
    </Dialog>
  );
}
