import { useTranslation } from 'react-i18next';
import { useFormatters } from '../../core/session/formatting';
import { Dialog } from '../../shared/dialog/Dialog';
import { formatBackupSize } from './backupSize';
import type { BackupManifest, BackupType } from './backupsCommands';

/** A listed backup or a picked file: what the page knows before reading it. */
export interface RestoreSubject {
  backupType: BackupType;
  sizeBytes: number;
  /** Seconds since the epoch; a picked file's is known only from its manifest. */
  createdAt: number | null;
  /** Named for a picked file. */
  fileName?: string;
}

interface RestoreConfirmDialogProps {
  subject: RestoreSubject;
  /** What a full backup holds; none for an auto backup, or while it is read. */
  manifest: BackupManifest | null;
  loading: boolean;
  busy: boolean;
  onRestore(): void;
  onCancel(): void;
}

/** Milliseconds of an instant the manifest wrote as text; null for none or one that does not parse. */
function manifestTime(iso: string | null | undefined): number | null {
  if (!iso) return null;
  const ms = Date.parse(iso);
  return Number.isFinite(ms) ? ms : null;
}

/** Shows what a backup holds before it replaces the user's data. */
export function RestoreConfirmDialog({ subject, manifest, loading, busy, onRestore, onCancel }: RestoreConfirmDialogProps) {
  const { t } = useTranslation();
  const format = useFormatters();
  const created = manifestTime(manifest?.createdAt) ?? (subject.createdAt ? subject.createdAt * 1000 : null);
  const lastActivity = manifestTime(manifest?.lastActivityAt);
  const rows: [string, string][] = [];
  if (subject.fileName) rows.push([t('backups.preview_file'), subject.fileName]);
  if (created !== null) rows.push([t('backups.external_preview_created'), format.formatDateTime(created)]);
  rows.push(
    [t('backups.preview_type'), t(subject.backupType === 'auto' ? 'backups.type_auto' : 'backups.type_full')],
    [t('backups.preview_size'), formatBackupSize(subject.sizeBytes, format)],
  );
  if (manifest) {
    rows.push(
      [t('backups.external_preview_profiles'), format.formatNumber(manifest.numberOfProfiles)],
      [t('backups.external_preview_sessions'), format.formatNumber(manifest.numberOfSessions)],
      [t('backups.external_preview_acc_elements'), format.formatNumber(manifest.numberOfAccElements)],
      [t('backups.external_preview_files'), format.formatNumber(manifest.fileCount)],
    );
    if (lastActivity !== null) rows.push([t('backups.preview_last_activity'), format.formatDateTime(lastActivity)]);
  }
  return (
    <Dialog
      title={t('backups.external_preview_title')}
      onDismiss={busy ? undefined : onCancel}
      // Stays a dialog while busy: only dismissing waits.
      role="dialog"
      footer={
        <>
          <button type="button" className="button" onClick={onCancel} disabled={busy} data-autofocus>
            {t('backups.cancel')}
          </button>
          <button
            type="button"
            className="button button-danger"
            onClick={onRestore}
            disabled={busy || loading}
            aria-busy={busy || undefined}
          >
            {t('backups.restore')}
          </button>
        </>
      }
    >
      <p>{t('backups.external_import_confirm')}</p>
      {loading ? (
        <p className="bk-preview-loading" role="status">
          {t('backups.preview_loading')}
        </p>
      ) : (
        <dl className="bk-preview">
          {rows.map(([label, value]) => (
            <div key={label} className="bk-preview-row">
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
      )}
    </Dialog>
  );
}
