import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import i18n from 'i18next';
import { selectMaintenanceActive, useMaintenanceStore } from '../core/app/maintenance';
import { Spinner } from '../shared/icons';
import { useBackupProgressStore, type BackupProgress } from './backupProgress';
import './MaintenanceOverlay.css';

// The core sends catalog keys; an unknown one is shown as it came.
function translated(key: string): string {
  return i18n.exists(key) ? i18n.t(key as 'backups.exporting') : key;
}

const stepLabel = (progress: BackupProgress) => translated(progress.label);

/**
 * Covers the whole app while the user's data is replaced: nothing behind it can be reached,
 * not even by the keyboard, and it cannot be dismissed. It goes when the work ends.
 */
export function MaintenanceOverlay() {
  const active = useMaintenanceStore(selectMaintenanceActive);
  if (!active) return null;
  return <MaintenancePanel />;
}

function MaintenancePanel() {
  const { t } = useTranslation();
  const progress = useBackupProgressStore((s) => s.progress);
  const label = useMaintenanceStore((s) => s.label);
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const textId = useId();

  useEffect(() => {
    // Steps of an earlier backup are not this one's.
    useBackupProgressStore.getState().clear();
    const before = document.activeElement as HTMLElement | null;
    panel.current?.focus();
    return () => {
      if (before?.isConnected) before.focus();
    };
  }, []);

  // Nothing inside takes the focus: Tab and Escape stay on the panel.
  function onKeyDown(e: KeyboardEvent) {
    if (e.key === 'Tab' || e.key === 'Escape') e.preventDefault();
    e.stopPropagation();
  }

  const percent = progress && progress.total > 0 ? Math.min(100, Math.round((progress.step / progress.total) * 100)) : null;
  const text = progress
    ? t('backups.progress_step', { step: progress.step, total: progress.total, label: stepLabel(progress) })
    : t('shell.maintenance_starting');

  return (
    <div className="maintenance-backdrop" data-testid="maintenance-overlay" onMouseDown={(e) => e.preventDefault()}>
      <div
        ref={panel}
        className="maintenance-panel"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={textId}
        aria-busy="true"
        tabIndex={-1}
        onKeyDown={onKeyDown}
        onBlur={(e) => {
          // Focus never leaves the panel for the page behind it.
          if (!e.currentTarget.contains(e.relatedTarget as Node | null)) e.currentTarget.focus();
        }}
      >
        <Spinner className="maintenance-spinner" />
        <h2 id={titleId} className="maintenance-title">
          {label ? translated(label) : t('shell.maintenance_title')}
        </h2>
        <p id={textId} className="maintenance-text">
          {t('shell.maintenance_message')}
        </p>
        <div
          className="maintenance-bar"
          role="progressbar"
          aria-label={t('backups.progress_label')}
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={percent ?? undefined}
          aria-valuetext={text}
        >
          <span style={{ width: `${percent ?? 0}%` }} />
        </div>
        <p className="maintenance-step" aria-live="polite">
          {text}
        </p>
      </div>
    </div>
  );
}
