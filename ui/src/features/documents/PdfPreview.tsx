import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { GlobalWorkerOptions, getDocument, type PDFDocumentProxy, type RenderTask } from 'pdfjs-dist/legacy/build/pdf.mjs';
import workerUrl from 'pdfjs-dist/legacy/build/pdf.worker.min.mjs?url';
import { readPreviewBytes } from './previewRequest';

// The legacy build runs in the desktop engine (Chromium 102); its worker is a file of this app,
// so the page's policy (scripts and workers from 'self' only) lets it in. No frames, no plug-in.
GlobalWorkerOptions.workerSrc = workerUrl;

const MAX_SCALE = 2;

/** Draws a PDF one page at a time onto a canvas, as wide as the dialog allows. */
export default function PdfPreview({ address, name }: { address: string; name: string }) {
  const { t } = useTranslation();
  const [pdf, setPdf] = useState<PDFDocumentProxy | null>(null);
  const [failed, setFailed] = useState(false);
  const [page, setPage] = useState(1);
  const canvas = useRef<HTMLCanvasElement>(null);
  const frame = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let cancelled = false;
    let loaded: PDFDocumentProxy | null = null;
    // The page reads the bytes itself: one path for the desktop window and the browser.
    const task = (async () => {
      const data = await readPreviewBytes(address);
      if (cancelled) return null;
      // No eval: the page's policy forbids it, and a font program has no business running code.
      return getDocument({ data, isEvalSupported: false }).promise;
    })();
    task.then(
      (doc) => {
        loaded = doc;
        if (cancelled) void doc?.destroy();
        else if (doc) setPdf(doc);
      },
      () => {
        if (!cancelled) setFailed(true);
      },
    );
    return () => {
      cancelled = true;
      void loaded?.destroy();
    };
  }, [address]);

  useEffect(() => {
    if (!pdf || !canvas.current) return;
    let render: RenderTask | null = null;
    let cancelled = false;
    void pdf.getPage(page).then((p) => {
      const target = canvas.current;
      if (cancelled || !target) return;
      const natural = p.getViewport({ scale: 1 });
      const width = frame.current?.clientWidth || natural.width;
      const scale = Math.min(MAX_SCALE, width / natural.width);
      const ratio = window.devicePixelRatio || 1;
      const viewport = p.getViewport({ scale: scale * ratio });
      target.width = Math.floor(viewport.width);
      target.height = Math.floor(viewport.height);
      target.style.width = `${Math.floor(viewport.width / ratio)}px`;
      target.style.height = `${Math.floor(viewport.height / ratio)}px`;
      render = p.render({ canvas: target, viewport });
      render.promise.then(
        () => {
          if (!cancelled) target.dataset.renderedPage = String(page);
        },
        () => {},
      );
    }, () => setFailed(true));
    return () => {
      cancelled = true;
      render?.cancel();
    };
  }, [pdf, page]);

  if (failed) return <p className="preview-note" role="alert">{t('documents.preview_failed')}</p>;
  const pages = pdf?.numPages ?? 0;
  return (
    <div className="preview-pdf">
      {!pdf && <p className="preview-note" role="status">{t('documents.preview_loading')}</p>}
      <div ref={frame} className="preview-pdf-frame">
        <canvas ref={canvas} className="preview-pdf-canvas" role="img" aria-label={name} />
      </div>
      {/* aria-disabled, not disabled: the focus stays on the button at the first and last page. */}
      {pages > 1 && (
        <div className="preview-pdf-pager">
          <button type="button" className="button doc-small-button" aria-disabled={page <= 1} onClick={() => setPage((n) => Math.max(1, n - 1))}>
            {t('documents.pdf_previous')}
          </button>
          <span aria-live="polite">{t('documents.pdf_page', { page, pages })}</span>
          <button type="button" className="button doc-small-button" aria-disabled={page >= pages} onClick={() => setPage((n) => Math.min(pages, n + 1))}>
            {t('documents.pdf_next')}
          </button>
        </div>
      )}
    </div>
  );
}
