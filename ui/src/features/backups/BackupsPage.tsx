import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { transportKind } from '../../core/invoke';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { snackbar } from '../../shared/toasts/snackbar';
import { backupErrorMessage } from './backupErrors';
import { BackupList } from './BackupList';
import { BackupPasswordDialog } from './BackupPasswordDialog';
import { BackupProgressPanel } from './BackupProgressPanel';
import type { Backup, BackupManifest } from './backupsCommands';
import { isBusy, useBackupsStore, type BackupFailure, type BackupSource } from './backupsStore';
import { CreateFullBackupDialog } from './CreateFullBackupDialog';
import { RestoreConfirmDialog, type RestoreSubject } from './RestoreConfirmDialog';
import { SampleDataCard } from './SampleDataCard';
import '../settings/settingsPage.css';
import './backups.css';

/** One restore on its way: a listed backup or a picked file. */
interface Restoring {
  source: BackupSource;
  subject: RestoreSubject;
  protected: boolean;
}

interface PasswordAsk {
  restoring: Restoring;
  error: string | null;
  checking: boolean;
}

interface Confirmation {
  restoring: Restoring;
  manifest: BackupManifest | null;
  /** The password that opened it, for the restore itself. */
  password?: string;
  loading: boolean;
}

const PASSWORD_REFUSALS = new Set(['BACKUP_WRONG_PASSWORD', 'BACKUP_PASSWORD_REQUIRED']);

const listed = (b: Backup): Restoring => ({
  source: { id: b.id },
  subject: { backupType: b.backupType, sizeBytes: b.sizeBytes, createdAt: b.createdAt },
  protected: b.requiresUserPassword,
});

/** Settings → Backups: the lists, creating a full backup, restoring, importing a file and deleting. */
export function BackupsPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const status = useBackupsStore((s) => s.status);
  const backups = useBackupsStore((s) => s.backups);
  const error = useBackupsStore((s) => s.error);
  const progress = useBackupsStore((s) => s.progress);
  const store = useBackupsStore.getState;
  const busy = isBusy(status);
  // Only the desktop app can show a file in the system's file manager.
  const canReveal = transportKind() === 'desktop';

  const [creating, setCreating] = useState(false);
  const [passwordAsk, setPasswordAsk] = useState<PasswordAsk | null>(null);
  const [confirmation, setConfirmation] = useState<Confirmation | null>(null);
  const [deleting, setDeleting] = useState<Backup | null>(null);
  const autoHeading = useRef<HTMLHeadingElement>(null);
  const fullHeading = useRef<HTMLHeadingElement>(null);
  const focusAfterDelete = useRef<HTMLHeadingElement | null>(null);
  // Each restore flow has its number: an answer for a flow the user left is dropped.
  const flow = useRef(0);

  useEffect(() => {
    void useBackupsStore.getState().loadBackups();
  }, []);

  // A deleted row takes its buttons along: the focus goes to its list, not to the page body.
  useEffect(() => {
    if (deleting || !focusAfterDelete.current) return;
    focusAfterDelete.current.focus();
    focusAfterDelete.current = null;
  }, [deleting, backups]);

  const autoBackups = backups.filter((b) => b.backupType === 'auto');
  const fullBackups = backups.filter((b) => b.backupType === 'full');

  async function create(password: string) {
    const outcome = await store().createFullBackup(password);
    // A cancelled save dialog leaves this dialog open; a failure shows in it.
    if (outcome === 'saved') {
      setCreating(false);
      snackbar.success(t('backups.backup_created'));
    }
  }

  function leaveFlow() {
    flow.current += 1;
    setPasswordAsk(null);
    setConfirmation(null);
  }

  /** The file may have gone since the list was read: read it again before asking anything. */
  async function stillThere(backup: Backup): Promise<Backup | null> {
    await store().loadBackups();
    const fresh = store().backups.find((b) => b.id === backup.id);
    if (!fresh || fresh.fileMissing) {
      snackbar.error(t('backups.errors.file_not_found'));
      return null;
    }
    return fresh;
  }

  /** Password first for a protected backup, else the contents (none for an auto backup) to confirm. */
  async function confirmRestore(restoring: Restoring, mine: number) {
    if (restoring.protected) {
      setPasswordAsk({ restoring, error: null, checking: false });
      return;
    }
    const listedAuto = 'id' in restoring.source && restoring.subject.backupType === 'auto';
    if (listedAuto) {
      setConfirmation({ restoring, manifest: null, loading: false });
      return;
    }
    setConfirmation({ restoring, manifest: null, loading: true });
    const outcome = await store().previewBackup(restoring.source);
    if (mine !== flow.current) return;
    if (!outcome.ok) {
      setConfirmation(null);
      return;
    }
    if (outcome.preview.requiresPassword && !outcome.preview.manifest) {
      setConfirmation(null);
      setPasswordAsk({ restoring: { ...restoring, protected: true }, error: null, checking: false });
      return;
    }
    setConfirmation({ restoring, manifest: outcome.preview.manifest, loading: false });
  }

  async function startRestore(row: Backup) {
    if (isBusy(store().status)) return;
    const mine = ++flow.current;
    const backup = await stillThere(row);
    if (!backup || mine !== flow.current) return;
    await confirmRestore(listed(backup), mine);
  }

  async function startImport() {
    if (isBusy(store().status)) return;
    const mine = ++flow.current;
    const file = await store().pickBackupFile();
    if (!file || mine !== flow.current) return;
    await confirmRestore(
      {
        source: { token: file.token },
        subject: { backupType: file.backupType, sizeBytes: file.sizeBytes, createdAt: null, fileName: file.fileName },
        protected: false,
      },
      mine,
    );
  }

  async function checkPassword(ask: PasswordAsk, password: string) {
    const mine = flow.current;
    setPasswordAsk({ ...ask, checking: true });
    const outcome = await store().previewBackup(ask.restoring.source, password, { inline: true });
    if (mine !== flow.current) return;
    if (outcome.ok && outcome.preview.manifest) {
      setPasswordAsk(null);
      setConfirmation({ restoring: ask.restoring, manifest: outcome.preview.manifest, password, loading: false });
      return;
    }
    const refusal: BackupFailure = outcome.ok ? { code: 'BACKUP_WRONG_PASSWORD', message: '' } : outcome.failure;
    const text = PASSWORD_REFUSALS.has(refusal.code ?? '') ? t('backups.errors.wrong_password') : backupErrorMessage(t, refusal);
    setPasswordAsk({ ...ask, checking: false, error: text });
  }

  async function restore(confirmed: Confirmation) {
    // The overlay takes over from here; a refusal shows in the banner.
    setConfirmation(null);
    const restored = await store().restoreBackup(confirmed.restoring.source, confirmed.password);
    if (!restored) return;
    snackbar.success(t('backups.import_success'));
    void navigate('/dashboard');
  }

  async function remove(backup: Backup) {
    const removed = await store().deleteBackup(backup.id);
    focusAfterDelete.current = backup.backupType === 'auto' ? autoHeading.current : fullHeading.current;
    setDeleting(null);
    if (removed) snackbar.success(t('backups.delete_success'));
  }

  async function reveal(backup: Backup) {
    if (!(await store().revealBackup(backup.id))) snackbar.error(t('backups.open_location_failed'));
  }

  const rowActions = {
    busy,
    onRestore: (b: Backup) => void startRestore(b),
    onDelete: (b: Backup) => setDeleting(b),
    onReveal: canReveal ? (b: Backup) => void reveal(b) : undefined,
  };
  const listEmpty = (text: string) => (status === 'loading' && backups.length === 0 ? t('backups.loading_list') : text);

  return (
    <div className="settings-content bk-page">
      <h1 className="page-title">{t('settings.sidebar.backups')}</h1>

      {progress && <BackupProgressPanel progress={progress} />}

      {error && (
        <div className="bk-banner" role="alert">
          <p>{backupErrorMessage(t, error)}</p>
          <button type="button" className="link-button" onClick={() => store().clearError()}>
            {t('backups.dismiss')}
          </button>
        </div>
      )}

      <SampleDataCard disabled={busy} />

      <section className="settings-section" aria-labelledby="backups-import-title">
        <div className="bk-section-head">
          <div className="settings-section-head">
            <h2 id="backups-import-title">{t('backups.import_from_file_section')}</h2>
            <p>{t('backups.import_from_file_description')}</p>
          </div>
          <button type="button" className="button" disabled={busy} onClick={() => void startImport()}>
            {t('backups.import_from_file')}
          </button>
        </div>
      </section>

      <BackupList
        headingId="backups-auto-title"
        headingRef={autoHeading}
        title={t('backups.auto_backups')}
        description={t('backups.auto_backup_description')}
        emptyText={listEmpty(t('backups.no_auto_backups'))}
        backups={autoBackups}
        scrolls
        {...rowActions}
      />

      <BackupList
        headingId="backups-full-title"
        headingRef={fullHeading}
        title={t('backups.full_backups')}
        description={t('backups.full_backup_description')}
        emptyText={listEmpty(t('backups.no_full_backups'))}
        backups={fullBackups}
        action={
          <button
            type="button"
            className="button button-primary"
            disabled={busy}
            onClick={() => {
              store().clearError();
              setCreating(true);
            }}
          >
            {t('backups.create_full_backup')}
          </button>
        }
        {...rowActions}
      />

      {creating && (
        <CreateFullBackupDialog
          busy={status === 'exporting'}
          error={error ? backupErrorMessage(t, error) : null}
          onCreate={(p) => void create(p)}
          onCancel={() => setCreating(false)}
        />
      )}

      {passwordAsk && (
        <BackupPasswordDialog
          submitLabel={t('token' in passwordAsk.restoring.source ? 'backups.confirm' : 'backups.restore')}
          error={passwordAsk.error}
          busy={passwordAsk.checking}
          onSubmit={(p) => void checkPassword(passwordAsk, p)}
          onCancel={leaveFlow}
        />
      )}

      {confirmation && (
        <RestoreConfirmDialog
          subject={confirmation.restoring.subject}
          manifest={confirmation.manifest}
          loading={confirmation.loading}
          busy={status === 'importing'}
          onRestore={() => void restore(confirmation)}
          onCancel={leaveFlow}
        />
      )}

      {deleting && (
        <ConfirmDialog
          title={t('backups.delete_title')}
          message={t('backups.delete_confirm')}
          confirmLabel={t('backups.delete')}
          busy={busy}
          onConfirm={() => void remove(deleting)}
          onCancel={() => setDeleting(null)}
        />
      )}
    </div>
  );
}
