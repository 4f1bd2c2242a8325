import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CommandError } from '../../../core/invoke';
import { createLogger } from '../../../core/logging/logger';
import { copyText } from '../../../shared/clipboard/copyText';
import { Dialog } from '../../../shared/dialog/Dialog';
import { snackbar } from '../../../shared/toasts/snackbar';
import { versionAge } from './versionAge';
import { VersionContentView } from './VersionContentView';
import { getContentVersion, getContentVersions, type VersionedContent, type VersionSummary } from './versionsCommands';
import './versionHistory.css';

const log = createLogger('content-versions');

/** The ages move on while the dialog stays open. */
const AGE_REFRESH_MS = 30_000;

interface VersionHistoryDialogProps {
  identity: VersionedContent;
  onClose(): void;
}

type Chosen = { summary: VersionSummary; content: string | null; failed: boolean };

function report(what: string, e: unknown): void {
  if (e instanceof CommandError && e.expected) return;
  log.error(what, e);
}

/** The versions of one text, newest first; one chosen version is shown read-only and can be copied. */
export function VersionHistoryDialog({ identity, onClose }: VersionHistoryDialogProps) {
  const { t } = useTranslation();
  const [versions, setVersions] = useState<VersionSummary[] | null>(null);
  const [chosen, setChosen] = useState<Chosen | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const choice = useRef(0);
  const { contentType, entityId } = identity;

  useEffect(() => {
    let current = true;
    getContentVersions({ contentType, entityId }).then(
      (list) => current && setVersions(list),
      (e: unknown) => {
        report('Failed to load content versions', e);
        if (current) setVersions([]);
      },
    );
    return () => {
      current = false;
    };
  }, [contentType, entityId]);

  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), AGE_REFRESH_MS);
    return () => window.clearInterval(timer);
  }, []);

  // A later choice wins over an earlier one still loading; closing drops both.
  useEffect(
    () => () => {
      choice.current++;
    },
    [],
  );

  async function choose(summary: VersionSummary) {
    const mine = ++choice.current;
    setChosen({ summary, content: null, failed: false });
    try {
      const version = await getContentVersion(summary.id);
      if (mine !== choice.current) return;
      setChosen({ summary, content: version?.content ?? null, failed: version === null });
    } catch (e) {
      report('Failed to load a content version', e);
      if (mine === choice.current) setChosen({ summary, content: null, failed: true });
    }
  }

  async function copy(content: string) {
    if (await copyText(content)) snackbar.success(t('content_versioning.copied'));
    else snackbar.error(t('content_versioning.copy_failed'));
  }

  const triggerText = (summary: VersionSummary) =>
    summary.versionTrigger === 'session_timeout' ? t('content_versioning.trigger_timeout') : t('content_versioning.trigger_switch');

  return (
    <Dialog
      title={t('content_versioning.version_history')}
      onDismiss={onClose}
      className="version-history-dialog"
      footer={
        <button type="button" className="button" onClick={onClose}>
          {t('content_versioning.close')}
        </button>
      }
    >
      <div className="vh-columns">
        <div className="vh-list-column">
          {versions === null ? (
            <p className="vh-muted" role="status">
              {t('content_versioning.loading')}
            </p>
          ) : versions.length === 0 ? (
            <p className="vh-muted">{t('content_versioning.no_versions')}</p>
          ) : (
            <ul className="vh-list" aria-label={t('content_versioning.versions_list')}>
              {versions.map((summary) => {
                const on = chosen?.summary.id === summary.id;
                return (
                  <li key={summary.id}>
                    <button
                      type="button"
                      className={on ? 'vh-entry vh-entry-on' : 'vh-entry'}
                      aria-pressed={on}
                      onClick={() => void choose(summary)}
                    >
                      <span className="vh-entry-line">
                        <span className="vh-number">#{summary.versionNumber}</span>
                        <span className="vh-trigger">{triggerText(summary)}</span>
                      </span>
                      <span className="vh-entry-line vh-entry-detail">
                        <span>{versionAge(summary.createdAt, now)}</span>
                        <span>
                          {summary.wordCount} {t('content_versioning.word_count')}
                        </span>
                      </span>
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
        </div>
        <div className="vh-view-column">
          {!chosen ? (
            <p className="vh-muted">
              {versions && versions.length > 0 ? t('content_versioning.choose_version') : t('content_versioning.no_versions')}
            </p>
          ) : (
            <section className="vh-view" aria-labelledby="version-history-view-title">
              <div className="vh-view-head">
                <h3 id="version-history-view-title">
                  {t('content_versioning.version_number')} #{chosen.summary.versionNumber}
                </h3>
                {chosen.content !== null && (
                  <button type="button" className="button vh-copy" onClick={() => void copy(chosen.content!)}>
                    {t('content_versioning.copy_content')}
                  </button>
                )}
              </div>
              {chosen.failed ? (
                <p className="vh-error" role="alert">
                  {t('content_versioning.version_load_failed')}
                </p>
              ) : chosen.content === null ? (
                <p className="vh-muted" role="status">
                  {t('content_versioning.loading')}
                </p>
              ) : (
                <VersionContentView
                  key={chosen.summary.id}
                  content={chosen.content}
                  label={`${t('content_versioning.version_number')} #${chosen.summary.versionNumber}`}
                />
              )}
            </section>
          )}
        </div>
      </div>
    </Dialog>
  );
}
