import { lazy, Suspense } from 'react';
import { useTranslation } from 'react-i18next';

// The editor library is large: it loads when a version is first shown.
const RichTextEditor = lazy(() => import('../editor/RichTextEditor').then((m) => ({ default: m.RichTextEditor })));

interface VersionContentViewProps {
  /** The version's block document as JSON text. */
  content: string;
  /** Names the shown document for screen readers. */
  label: string;
}

/** One version's document in the editor, read-only: nothing is saved and no version is cut. */
export function VersionContentView({ content, label }: VersionContentViewProps) {
  const { t } = useTranslation();
  return (
    <div className="vh-content">
      <Suspense
        fallback={
          <p className="vh-muted" role="status">
            {t('content_versioning.loading')}
          </p>
        }
      >
        <RichTextEditor initialContent={content} readOnly ariaLabel={label} />
      </Suspense>
    </div>
  );
}
