import { lazy, Suspense } from 'react';
import { useTranslation } from 'react-i18next';

// The editor library is large: it loads when a template form opens, not at start-up.
const RichTextEditor = lazy(() => import('../editor/RichTextEditor').then((m) => ({ default: m.RichTextEditor })));

interface TemplateContentEditorProps {
  /** The id of the visible label. */
  labelledBy: string;
  initialContent: string;
  onChange(json: string): void;
}

/** The template's document. Nothing saves by itself here: the form keeps every change and saves it with the form. */
export function TemplateContentEditor({ labelledBy, initialContent, onChange }: TemplateContentEditorProps) {
  const { t } = useTranslation();
  return (
    <div className="ptpl-content" role="group" aria-labelledby={labelledBy}>
      <Suspense
        fallback={
          <p className="ptpl-muted" role="status">
            {t('protocol_templates.loading')}
          </p>
        }
      >
        <RichTextEditor initialContent={initialContent} onChange={onChange} ariaLabel={t('protocol_templates.content_label')} />
      </Suspense>
    </div>
  );
}
