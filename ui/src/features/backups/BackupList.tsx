import type { ReactNode, Ref } from 'react';
import { useTranslation } from 'react-i18next';
import { useFormatters } from '../../core/session/formatting';
import { LockIcon } from '../../shared/icons';
import { formatBackupSize } from './backupSize';
import type { Backup } from './backupsCommands';

export interface BackupRowActions {
  onRestore(backup: Backup): void;
  onDelete(backup: Backup): void;
  /** Full backups only; absent where the system cannot show a file. */
  onReveal?: (backup: Backup) => void;
}

interface BackupListProps extends BackupRowActions {
  headingId: string;
  headingRef?: Ref<HTMLHeadingElement>;
  title: string;
  description: string;
  emptyText: string;
  backups: Backup[];
  busy: boolean;
  /** Shown beside the title (the create button). */
  action?: ReactNode;
  /** The auto list grows long: it scrolls inside a fixed height. */
  scrolls?: boolean;
}

/** One kind of backup: a title, what it is, and its rows, newest first. */
export function BackupList({ headingId, headingRef, title, description, emptyText, backups, busy, action, scrolls, ...actions }: BackupListProps) {
  return (
    <section className="settings-section" aria-labelledby={headingId}>
      <div className="bk-section-head">
        <div className="settings-section-head">
          <h2 id={headingId} ref={headingRef} tabIndex={-1}>
            {title}
          </h2>
          <p>{description}</p>
        </div>
        {action}
      </div>
      {backups.length === 0 ? (
        <p className="bk-empty">{emptyText}</p>
      ) : (
        <ul className={scrolls ? 'bk-list bk-list-scroll' : 'bk-list'} aria-labelledby={headingId}>
          {backups.map((backup) => (
            <BackupRow key={backup.id} backup={backup} busy={busy} {...actions} />
          ))}
        </ul>
      )}
    </section>
  );
}

function BackupRow({ backup, busy, onRestore, onDelete, onReveal }: BackupRowActions & { backup: Backup; busy: boolean }) {
  const { t } = useTranslation();
  const format = useFormatters();
  const date = format.formatDateTime(backup.createdAt * 1000);
  const missingText = t('backups.errors.file_not_found');
  return (
    <li className={backup.fileMissing ? 'bk-row bk-row-missing' : 'bk-row'} data-file-missing={backup.fileMissing || undefined}>
      <div className="bk-row-main">
        <span className="bk-row-date">
          {date}
          {backup.requiresUserPassword && (
            <span className="bk-lock" title={t('backups.password_protected')}>
              <LockIcon />
              <span className="bk-lock-text">{t('backups.password_protected')}</span>
            </span>
          )}
        </span>
        <span className="bk-row-meta">
          {t(backup.backupType === 'auto' ? 'backups.type_auto' : 'backups.type_full')}
          {' · '}
          {formatBackupSize(backup.sizeBytes, format)}
          {backup.fileMissing && (
            <>
              {' · '}
              <strong className="bk-missing">{t('backups.file_missing')}</strong>
            </>
          )}
        </span>
      </div>
      <div className="bk-row-actions" role="group" aria-label={t('backups.row_actions', { date })}>
        {backup.backupType === 'full' && onReveal && (
          <button type="button" className="button bk-small" disabled={busy || backup.fileMissing} onClick={() => onReveal(backup)}>
            {t('backups.open_location')}
          </button>
        )}
        <button
          type="button"
          className="button bk-small"
          disabled={busy || backup.fileMissing}
          title={backup.fileMissing ? missingText : undefined}
          aria-description={backup.fileMissing ? missingText : undefined}
          onClick={() => onRestore(backup)}
        >
          {t('backups.restore')}
        </button>
        <button type="button" className="button bk-small bk-delete" disabled={busy} onClick={() => onDelete(backup)}>
          {t('backups.delete')}
        </button>
      </div>
    </li>
  );
}
