import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useFormatters } from '../../core/session/formatting';
import { formatFileSize } from '../../shared/format/fileSize';

/** A long log or export would freeze the dialog; the start is what a preview is for. */
export const TEXT_PREVIEW_BYTES = 512 * 1024;

interface Loaded {
  text: string;
  cut: boolean;
}

/** Reads at most `cap` bytes of the answer; a character split at the cut is left out. */
export async function readTextStart(response: Response, cap: number): Promise<Loaded> {
  const decoder = new TextDecoder('utf-8');
  const reader = response.body?.getReader();
  if (!reader) {
    const bytes = new Uint8Array(await response.arrayBuffer());
    return { text: decoder.decode(bytes.subarray(0, cap), { stream: bytes.length > cap }), cut: bytes.length > cap };
  }
  let text = '';
  let read = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return { text: text + decoder.decode(), cut: false };
    const room = cap - read;
    if (value.length > room) {
      text += decoder.decode(value.subarray(0, room), { stream: true });
      await reader.cancel();
      return { text, cut: true };
    }
    read += value.length;
    text += decoder.decode(value, { stream: true });
  }
}

/** Any text type (HTML and scripts too) as plain text: nothing in it is ever run or rendered. */
export function TextPreview({ address }: { address: string }) {
  const { t } = useTranslation();
  const { numberLocale } = useFormatters();
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    let cancelled = false;
    fetch(address)
      .then((response) => {
        if (!response.ok) throw new Error(`preview answered ${response.status}`);
        return readTextStart(response, TEXT_PREVIEW_BYTES);
      })
      .then(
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
      {loaded.cut && <p className="preview-note">{t('documents.text_cut', { size: formatFileSize(TEXT_PREVIEW_BYTES, numberLocale) })}</p>}
      <pre className="preview-text" tabIndex={0}>
        {loaded.text}
      </pre>
    </>
  );
}
