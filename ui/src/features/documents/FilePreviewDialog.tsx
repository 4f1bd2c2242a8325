import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useFormatters } from '../../core/session/formatting';
import { Dialog } from '../../shared/dialog/Dialog';
import { formatFileSize } from '../../shared/format/fileSize';
import * as commands from './documentsCommands';
import type { PreviewLink, StoredFile } from './documentsCommands';
import { CATEGORY_KEYS, documentsFailureText } from './documentsMessages';
import { failureOf, type DocumentsFailure } from './documentsStore';
import { canOpenInViewer, hasDesktopActions, openWithSystemViewer, saveCopyAs } from './fileActions';
import { previewModeOf, type PreviewMode } from './previewKind';
import { TextPreview } from './TextPreview';
import './documents.css';

// pdf.js is large: it loads with the first PDF preview, not with the app.
const PdfPreview = lazy(() => import('./PdfPreview'));

const PUBLISHED: ReadonlySet<PreviewMode> = new Set(['image', 'video', 'audio', 'pdf', 'text']);

type Loading =
  | { state: 'loading' }
  | { state: 'failed'; failure: DocumentsFailure }
  | { state: 'ready'; file: StoredFile; mode: PreviewMode; link: PreviewLink | null };

/**
 * Reads the file record (unless given) and asks the core for a short-lived preview address;
 * the address is released again when the dialog goes, however it goes.
 */
function usePreview(fileId: string, given: StoredFile | undefined): Loading {
  const [loading, setLoading] = useState<Loading>({ state: 'loading' });
  // The record only saves a read; a new object for the same id must not open a second preview.
  const givenFile = useRef(given);
  useEffect(() => {
    const given = givenFile.current?.id === fileId ? givenFile.current : undefined;
    let gone = false;
    let token: string | null = null;
    void (async () => {
      try {
        const file = given ?? (await commands.getFile(fileId));
        if (!file) throw failureOfCode('FILE_NOT_FOUND');
        const mode = previewModeOf(file);
        if (!PUBLISHED.has(mode)) {
          if (!gone) setLoading({ state: 'ready', file, mode, link: null });
          return;
        }
        const link = await commands.openPreview(file.id);
        token = link.token;
        if (gone) {
          void commands.closePreview(link.token).catch(() => {});
          return;
        }
        // What the core published decides too: both must agree, or there is no preview.
        const published = link.address ? previewModeOf({ ...file, mimeType: link.mimeType, previewKind: link.previewKind }) : 'none';
        setLoading({ state: 'ready', file, mode: published === mode ? mode : 'none', link });
      } catch (e) {
        if (!gone) setLoading({ state: 'failed', failure: isFailure(e) ? e : failureOf(e) });
      }
    })();
    return () => {
      gone = true;
      if (token) void commands.closePreview(token).catch(() => {});
    };
  }, [fileId]);
  return loading;
}

const failureOfCode = (code: string): DocumentsFailure => ({ code, message: code });
const isFailure = (e: unknown): e is DocumentsFailure =>
  typeof e === 'object' && e !== null && !(e instanceof Error) && typeof (e as DocumentsFailure).code === 'string';

interface FilePreviewDialogProps {
  /** Any stored file: a client's, a session's, an account element's. */
  fileId: string;
  /** The record when the caller has it already; saves one read. */
  file?: StoredFile;
  onClose(): void;
}

/** Shows one stored file: images, video, audio, PDF and text inside the app, everything else by name. */
export function FilePreviewDialog({ fileId, file: given, onClose }: FilePreviewDialogProps) {
  const { t } = useTranslation();
  const { numberLocale } = useFormatters();
  const loading = usePreview(fileId, given);
  const file = loading.state === 'ready' ? loading.file : given;

  const title = file?.displayName ?? t('documents.preview_loading');
  const footer = (
    <>
      {file && canOpenInViewer(file) && (
        <button type="button" className="button" onClick={() => void openWithSystemViewer(t, file)}>
          {t('documents.open_in_viewer')}
        </button>
      )}
      {file && hasDesktopActions() && (
        <button type="button" className="button" onClick={() => void saveCopyAs(t, file)}>
          {t('documents.save_as')}
        </button>
      )}
      {file && !hasDesktopActions() && loading.state === 'ready' && loading.link?.address && (
        // Without a desktop window the browser saves the preview's bytes itself.
        <a className="button" href={loading.link.address} download={file.originalName}>
          {t('documents.download')}
        </a>
      )}
      <button type="button" className="button button-primary" data-autofocus onClick={onClose}>
        {t('documents.close')}
      </button>
    </>
  );

  return (
    <Dialog title={title} footer={footer} onDismiss={onClose} className="file-preview-dialog">
      {file && (
        <p className="preview-meta">
          {formatFileSize(file.size, numberLocale)}
          <span className="doc-badge">{t(CATEGORY_KEYS[file.category])}</span>
        </p>
      )}
      <div className="preview-body">
        {loading.state === 'loading' && (
          <p className="preview-note" role="status">
            {t('documents.preview_loading')}
          </p>
        )}
        {loading.state === 'failed' && (
          <p className="preview-note" role="alert">
            {documentsFailureText(t, loading.failure)}
          </p>
        )}
        {loading.state === 'ready' && <PreviewContent mode={loading.mode} address={loading.link?.address ?? null} name={loading.file.displayName} />}
      </div>
    </Dialog>
  );
}

function PreviewContent({ mode, address, name }: { mode: PreviewMode; address: string | null; name: string }) {
  const { t } = useTranslation();
  const [unplayable, setUnplayable] = useState(false);
  if (mode === 'downloadOnly') return <p className="preview-note">{t('documents.download_only')}</p>;
  if (!address || mode === 'none') return <p className="preview-note">{t('documents.no_preview')}</p>;
  switch (mode) {
    case 'image':
      // Also SVG: as an image it cannot run scripts or load anything.
      return <img className="preview-image" src={address} alt={name} />;
    case 'video':
      return unplayable ? (
        <p className="preview-note">{t('documents.video_not_supported')}</p>
      ) : (
        <video className="preview-video" src={address} controls preload="metadata" aria-label={name} onError={() => setUnplayable(true)}>
          {t('documents.video_not_supported')}
        </video>
      );
    case 'audio':
      return unplayable ? (
        <p className="preview-note">{t('documents.audio_not_supported')}</p>
      ) : (
        <audio className="preview-audio" src={address} controls preload="metadata" aria-label={name} onError={() => setUnplayable(true)}>
          {t('documents.audio_not_supported')}
        </audio>
      );
    case 'pdf':
      return (
        <Suspense fallback={<p className="preview-note" role="status">{t('documents.preview_loading')}</p>}>
          <PdfPreview address={address} name={name} />
        </Suspense>
      );
    case 'text':
      return <TextPreview address={address} />;
  }
}
