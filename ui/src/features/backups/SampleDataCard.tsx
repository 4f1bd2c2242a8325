import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { createLogger } from '../../core/logging/logger';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { snackbar } from '../../shared/toasts/snackbar';
import { sampleDataRemoval } from './sampleDataSeam';

const log = createLogger('sample-data');

/** Offers to remove the sample data while the user has some and data management can remove it. */
export function SampleDataCard({ disabled }: { disabled: boolean }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [seam] = useState(sampleDataRemoval);
  const [present, setPresent] = useState(false);
  const [asking, setAsking] = useState(false);
  const [removing, setRemoving] = useState(false);

  useEffect(() => {
    if (!seam) return undefined;
    let live = true;
    seam
      .hasSampleData()
      .then((has) => {
        if (live) setPresent(has);
      })
      .catch((e: unknown) => log.error('checking for sample data failed', e));
    return () => {
      live = false;
    };
  }, [seam]);

  if (!seam || !present) return null;

  async function remove() {
    if (!seam) return;
    setRemoving(true);
    try {
      await seam.removeSampleData();
      setAsking(false);
      setPresent(false);
      snackbar.success(t('backups.sample_data_cleared'));
      void navigate('/dashboard');
    } catch (e) {
      log.error('removing the sample data failed', e);
      setAsking(false);
      snackbar.error(t('backups.sample_data_clear_failed'));
    } finally {
      setRemoving(false);
    }
  }

  return (
    <section className="settings-section bk-sample" aria-labelledby="backups-sample-title">
      <div className="bk-section-head">
        <div className="settings-section-head">
          <h2 id="backups-sample-title">{t('backups.sample_data_section')}</h2>
          <p>{t('backups.sample_data_description')}</p>
        </div>
        <button type="button" className="button" disabled={disabled || removing} onClick={() => setAsking(true)}>
          {t('backups.sample_data_clear')}
        </button>
      </div>
      {asking && (
        <ConfirmDialog
          title={t('backups.sample_data_clear')}
          message={t('backups.sample_data_clear_confirm')}
          confirmLabel={t('backups.sample_data_clear')}
          busy={removing}
          onConfirm={() => void remove()}
          onCancel={() => setAsking(false)}
        />
      )}
    </section>
  );
}
