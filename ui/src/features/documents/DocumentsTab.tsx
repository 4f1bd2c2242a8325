import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useFormatters } from '../../core/session/formatting';
import { useListKeyboardNav } from '../../shared/focus/useListKeyboardNav';
import { formatFileSize } from '../../shared/format/fileSize';
import { Spinner } from '../../shared/icons';
import { SelectMenu, type SelectOption } from '../../shared/select/SelectMenu';
import { snackbar } from '../../shared/toasts/snackbar';
import type { FileCategory, FileOwner, StoredFile } from './documentsCommands';
import { documentsFailureText, CATEGORY_KEYS } from './documentsMessages';
import { createDocumentsStore, type DocumentsStore } from './documentsStore';
import { FileCategoryIcon } from './FileCategoryIcon';
import { FilePreviewDialog } from './FilePreviewDialog';
import { canOpenInViewer, hasDesktopActions, openWithSystemViewer, saveCopyAs } from './fileActions';
import './documents.css';

/** What a user may file something under; invoices are only ever filed by invoicing. */
const USER_CATEGORIES: readonly FileCategory[] = ['image', 'video', 'audio', 'document', 'other'];

/** One store per owner while the tab shows it; leaving drops it. */
function useOwnerDocuments(owner: FileOwner): DocumentsStore {
  const { entityType, entityId } = owner;
  const store = useMemo(() => createDocumentsStore({ entityType, entityId }), [entityType, entityId]);
  useEffect(() => store.getState().start(), [store]);
  return store;
}

/**
 * The files of a client, a session or an account element: add (the core shows the system's
 * file picker and stores them encrypted), preview, file under a category, open in the
 * system's program, save a copy, delete after an inline confirmation.
 */
export function DocumentsTab({ owner, title }: { owner: FileOwner; title?: string }) {
  const { t } = useTranslation();
  const store = useOwnerDocuments(owner);
  const files = useStore(store, (s) => s.files);
  const status = useStore(store, (s) => s.status);
  const uploading = useStore(store, (s) => s.uploading);
  const failure = useStore(store, (s) => s.failure);
  const headingId = useId();
  const [preview, setPreview] = useState<StoredFile | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);
  const uploadButton = useRef<HTMLButtonElement>(null);
  const openButtons = useRef(new Map<string, HTMLButtonElement>());
  // Where focus goes once a deleted row has left the list.
  const focusAfterDelete = useRef<string | null>(null);

  const nav = useListKeyboardNav(files.length, {
    activateOnMove: false,
    onActivate: (i) => {
      const file = files[i];
      if (file) setPreview(file);
    },
  });

  useEffect(() => {
    const target = focusAfterDelete.current;
    if (target === null) return;
    focusAfterDelete.current = null;
    (openButtons.current.get(target) ?? uploadButton.current)?.focus();
  }, [files]);

  async function upload() {
    const added = await store.getState().upload();
    if (added.length === 1) snackbar.success(t('documents.file_added', { name: added[0]!.displayName }));
    else if (added.length > 1) snackbar.success(t('documents.files_added', { count: added.length }));
  }

  async function remove(file: StoredFile) {
    const index = files.findIndex((f) => f.id === file.id);
    const neighbour = files[index + 1] ?? files[index - 1];
    focusAfterDelete.current = neighbour?.id ?? '';
    const gone = await store.getState().remove(file.id);
    if (gone) {
      setConfirming(null);
      snackbar.success(t('documents.deleted', { name: file.displayName }));
    } else {
      focusAfterDelete.current = null;
    }
  }

  function onListKeyDown(e: KeyboardEvent) {
    // Only the rows' main buttons move through the list; the category menu has arrow keys of its own.
    const target = e.target as HTMLElement;
    if (!target.matches('.doc-open')) return;
    if (e.key === 'Delete') {
      const id = target.dataset.fileId;
      if (id) {
        e.preventDefault();
        setConfirming(id);
      }
      return;
    }
    nav.onKeyDown(e);
  }

  const busyLabel = uploading ? t('documents.uploading') : t('documents.upload');
  return (
    <section className="documents-tab" aria-labelledby={headingId}>
      <div className="documents-head">
        <h2 id={headingId} className="documents-title">
          {title ?? t('documents.title')}
        </h2>
        <button
          ref={uploadButton}
          type="button"
          className="button button-primary documents-upload"
          // Not disabled: a disabled button would drop the focus to the page.
          aria-disabled={uploading}
          aria-busy={uploading}
          onClick={() => {
            if (!uploading) void upload();
          }}
        >
          {uploading && <Spinner className="documents-upload-spinner" />}
          {busyLabel}
        </button>
      </div>

      {failure && (
        <div className="documents-banner" role="alert">
          <span>{documentsFailureText(t, failure)}</span>
          <button type="button" className="link-button" onClick={() => store.getState().dismissFailure()}>
            {t('documents.dismiss')}
          </button>
        </div>
      )}

      {status === 'loading' || status === 'idle' ? (
        <p className="documents-note" role="status">
          {t('documents.loading')}
        </p>
      ) : files.length === 0 ? (
        status === 'ready' && <p className="documents-note">{t('documents.no_files')}</p>
      ) : (
        <ul className="documents-list" aria-label={t('documents.files')} onKeyDown={onListKeyDown} onFocus={nav.onFocus}>
          {files.map((file, i) => (
            <DocumentRow
              key={file.id}
              file={file}
              confirming={confirming === file.id}
              tabIndex={nav.getTabIndex(i)}
              openRef={(el) => {
                nav.registerItem(i)(el);
                if (el) openButtons.current.set(file.id, el);
                else openButtons.current.delete(file.id);
              }}
              onOpen={() => setPreview(file)}
              onCategory={(category) => void store.getState().setCategory(file.id, category)}
              onAskDelete={() => setConfirming(file.id)}
              onCancelDelete={() => setConfirming(null)}
              onDelete={() => remove(file)}
            />
          ))}
        </ul>
      )}

      {preview && <FilePreviewDialog fileId={preview.id} file={preview} onClose={() => setPreview(null)} />}
    </section>
  );
}

interface DocumentRowProps {
  file: StoredFile;
  confirming: boolean;
  tabIndex: 0 | -1;
  openRef: (el: HTMLButtonElement | null) => void;
  onOpen(): void;
  onCategory(category: FileCategory): void;
  onAskDelete(): void;
  onCancelDelete(): void;
  onDelete(): Promise<void>;
}

function DocumentRow({ file, confirming, tabIndex, openRef, onOpen, onCategory, onAskDelete, onCancelDelete, onDelete }: DocumentRowProps) {
  const { t } = useTranslation();
  const { formatDate, numberLocale } = useFormatters();
  const categoryLabelId = useId();
  const deleteButton = useRef<HTMLButtonElement>(null);
  const cancelButton = useRef<HTMLButtonElement>(null);
  const wasConfirming = useRef(false);
  const [deleting, setDeleting] = useState(false);
  const name = file.displayName;
  const renamed = file.originalName !== file.displayName;
  const options = useMemo<SelectOption<FileCategory>[]>(
    () => USER_CATEGORIES.map((value) => ({ value, label: t(CATEGORY_KEYS[value]) })),
    [t],
  );

  // The question takes the focus on its safe choice; cancelling puts it back on Delete.
  useEffect(() => {
    if (confirming) cancelButton.current?.focus();
    else if (wasConfirming.current) deleteButton.current?.focus();
    wasConfirming.current = confirming;
  }, [confirming]);

  function onConfirmKeyDown(e: KeyboardEvent) {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      onCancelDelete();
    }
  }

  return (
    <li className={confirming ? 'doc-row doc-row-confirming' : 'doc-row'}>
      <button
        ref={openRef}
        type="button"
        className="doc-open"
        data-file-id={file.id}
        tabIndex={tabIndex}
        aria-label={t('documents.preview_named', { name })}
        title={renamed ? t('documents.uploaded_as', { name: file.originalName }) : undefined}
        onClick={onOpen}
      >
        <FileCategoryIcon category={file.category} />
        <span className="doc-text">
          <span className="doc-name">
            {name}
            {renamed && <span className="doc-original"> ({file.originalName})</span>}
          </span>
          <span className="doc-meta">
            {formatFileSize(file.size, numberLocale)} · {t('documents.added_on', { date: formatDate(file.createdAt * 1000) })}
          </span>
        </span>
      </button>

      <div className="doc-category">
        <span id={categoryLabelId} className="doc-visually-hidden">
          {t('documents.category_of', { name })}
        </span>
        {file.category === 'invoice' ? (
          <span className="doc-badge" aria-labelledby={categoryLabelId}>
            {t(CATEGORY_KEYS.invoice)}
          </span>
        ) : (
          <SelectMenu value={file.category} options={options} onChange={onCategory} labelledBy={categoryLabelId} className="doc-category-menu" />
        )}
      </div>

      {confirming ? (
        <div className="doc-confirm" role="group" aria-label={t('documents.delete_question')} onKeyDown={onConfirmKeyDown}>
          <span className="doc-confirm-text">{t('documents.delete_question')}</span>
          <button
            type="button"
            className="button button-danger doc-small-button"
            aria-busy={deleting}
            onClick={async () => {
              if (deleting) return;
              setDeleting(true);
              try {
                await onDelete();
              } finally {
                setDeleting(false);
              }
            }}
          >
            {t('documents.delete_confirm')}
          </button>
          <button ref={cancelButton} type="button" className="button doc-small-button" onClick={onCancelDelete}>
            {t('common.cancel')}
          </button>
        </div>
      ) : (
        <div className="doc-actions">
          {canOpenInViewer(file) && (
            <button
              type="button"
              className="link-button"
              aria-label={t('documents.open_in_viewer_named', { name })}
              onClick={() => void openWithSystemViewer(t, file)}
            >
              {t('documents.open_short')}
            </button>
          )}
          {hasDesktopActions() && (
            <button type="button" className="link-button" aria-label={t('documents.save_as_named', { name })} onClick={() => void saveCopyAs(t, file)}>
              {t('documents.save_as')}
            </button>
          )}
          <button ref={deleteButton} type="button" className="link-button doc-delete" aria-label={t('documents.delete_named', { name })} onClick={onAskDelete}>
            {t('common.delete')}
          </button>
        </div>
      )}
    </li>
  );
}
