import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { snackbar } from '../../shared/toasts/snackbar';
import { backupErrorMessage } from './backupErrors';
import { BackupList } from './BackupList';
import { BackupPasswordDialog } from './BackupPasswordDialog';
import { BackupProgressPanel } from './BackupProgressPanel';
import type { Backup, BackupManifest } from './backupsCommands';
import { isBusy, useBackupsStore, type BackupFailure } from './backupsStore';
import { CreateFullBackupDialog } from './CreateFullBackupDialog';
import { RestoreConfirmDialog } from './RestoreConfirmDialog';
import { SampleDataCard } from './SampleDataCard';
import '../settings/settingsPage.css';
import './backups.css';

interface PasswordAsk {
  backup: Backup;
  error: string | null;
  checking: boolean;
}

interface Confirmation {
  backup: Backup;
  manifest: BackupManifest | null;
  /** The password that opened it, for the restore itself. */
  password?: string;
  loading: boolean;
}

const PASSWORD_REFUSALS = new Set(['BACKUP_WRONG_PASSWORD', 'BACKUP_PASSWORD_REQUIRED']);

/** Settings → Backups: the lists, creating a full backup, restoring and deleting. */
export function BackupsPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const status = useBackupsStore((s) => s.status);
  const backups = useBackupsStore((s) => s.backups);
  const error = useBackupsStore((s) => s.error);
  const progress = useBackupsStore((s) => s.progress);
  const store = useBackupsStore.getState;
  const busy = isBusy(status);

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

  function leaveFlow() {
    flow.current += 1;
    setPasswordAsk(null);
    setConfirmation(null);
  }

  async function startRestore(row: Backup) {
    if (isBusy(store().status)) return;
    const mine = ++flow.current;
    const backup = await stillThere(row);
    if (!backup || mine !== flow.current) return;
    if (backup.requiresUserPassword) {
      setPasswordAsk({ backup, error: null, checking: false });
      return;
    }
    if (backup.backupType === 'auto') {
      setConfirmation({ backup, manifest: null, loading: false });
      return;
    }
    setConfirmation({ backup, manifest: null, loading: true });
    const outcome = await store().previewBackup(backup.id);
    if (mine !== flow.current) return;
    if (outcome.ok && outcome.preview.manifest) setConfirmation({ backup, manifest: outcome.preview.manifest, loading: false });
    else if (outcome.ok) {
      // The core wants a password after all: ask for it.
      setConfirmation(null);
      setPasswordAsk({ backup, error: null, checking: false });
    } else setConfirmation(null);
  }

  async function checkPassword(ask: PasswordAsk, password: string) {
    const mine = flow.current;
    setPasswordAsk({ ...ask, checking: true });
    const outcome = await store().previewBackup(ask.backup.id, password, { inline: true });
    if (mine !== flow.current) return;
    if (outcome.ok && outcome.preview.manifest) {
      setPasswordAsk(null);
      setConfirmation({ backup: ask.backup, manifest: outcome.preview.manifest, password, loading: false });
      return;
    }
    const refusal: BackupFailure = outcome.ok ? { code: 'BACKUP_WRONG_PASSWORD', message: '' } : outcome.failure;
    const text = PASSWORD_REFUSALS.has(refusal.code ?? '')
      ? t('backups.errors.wrong_password')
      : backupErrorMessage(t, refusal);
    setPasswordAsk({ ...ask, checking: false, error: text });
  }

  async function restore(confirmed: Confirmation) {
    const restored = await store().restoreBackup(confirmed.backup.id, confirmed.password);
    setConfirmation(null);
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

  const rowActions = {
    busy,
    onRestore: (b: Backup) => void startRestore(b),
    onDelete: (b: Backup) => setDeleting(b),
  };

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

      <BackupList
        headingId="backups-auto-title"
        headingRef={autoHeading}
        title={t('backups.auto_backups')}
        description={t('backups.auto_backup_description')}
        emptyText={status === 'loading' && backups.length === 0 ? t('backups.loading_list') : t('backups.no_auto_backups')}
        backups={autoBackups}
        scrolls
        {...rowActions}
      />

      <BackupList
        headingId="backups-full-title"
        headingRef={fullHeading}
        title={t('backups.full_backups')}
        description={t('backups.full_backup_description')}
        emptyText={status === 'loading' && backups.length === 0 ? t('backups.loading_list') : t('backups.no_full_backups')}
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
          submitLabel={t('backups.restore')}
          error={passwordAsk.error}
          busy={passwordAsk.checking}
          onSubmit={(p) => void checkPassword(passwordAsk, p)}
          onCancel={leaveFlow}
        />
      )}

      {confirmation && (
        <RestoreConfirmDialog
          backup={confirmation.backup}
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
