import { useTranslation } from 'react-i18next';
import type { BackupProgress } from './backupsStore';

/** "Step 3 of 10: …" and a bar, while a backup or restore runs. */
export function BackupProgressPanel({ progress }: { progress: BackupProgress }) {
  const { t, i18n } = useTranslation();
  // The core sends catalog keys; an unknown one is shown as it came.
  const label = i18n.exists(progress.label) ? t(progress.label as 'backups.exporting') : progress.label;
  const text = t('backups.progress_step', { step: progress.step, total: progress.total, label });
  const percent = progress.total > 0 ? Math.min(100, Math.round((progress.step / progress.total) * 100)) : 0;
  return (
    <div className="bk-progress">
      <p aria-live="polite">{text}</p>
      <div
        className="bk-progress-bar"
        role="progressbar"
        aria-label={t('backups.progress_label')}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
        aria-valuetext={text}
      >
        <span style={{ width: `${percent}%` }} />
      </div>
    </div>
  );
}
