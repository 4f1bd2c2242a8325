import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useFormatters } from '../../core/session/formatting';
import { readPreviewText, type TextStart } from './previewRequest';

/** A long log or export would freeze the dialog; the start is what a preview is for. */
export const TEXT_PREVIEW_CHARACTERS = 512 * 1024;

/** Any text type (HTML and scripts too) as plain text: nothing in it is ever run or rendered. */
export function TextPreview({ address }: { address: string }) {
  const { t } = useTranslation();
  const { formatNumber } = useFormatters();
  const [loaded, setLoaded] = useState<TextStart | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    let cancelled = false;
    readPreviewText(address, TEXT_PREVIEW_CHARACTERS).then(
      (result) => {
        if (!cancelled) setLoaded(result);
      },
      () => {
        if (!cancelled) setFailed(true);
      },
    );
    return () => {
      cancelled = true;
    };
  }, [address]);

  if (failed) return <p className="preview-note" role="alert">{t('documents.preview_failed')}</p>;
  if (!loaded) return <p className="preview-note" role="status">{t('documents.preview_loading')}</p>;
  return (
    <>
      {loaded.cut && <p className="preview-note">{t('documents.text_cut', { amount: formatNumber(TEXT_PREVIEW_CHARACTERS) })}</p>}
      <pre className="preview-text" tabIndex={0}>
        {loaded.text}
      </pre>
    </>
  );
}
