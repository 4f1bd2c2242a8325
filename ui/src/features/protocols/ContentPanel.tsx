import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import { getContent, identityKey, seedDefaultTemplates, writeContent, type ContentIdentity, type TemplateType } from './contentCommands';
import { ContentEditor, type ContentEditorHandle } from './editor/ContentEditor';
import { isEmptyDocumentText } from './editor/documentRules';
import { TemplateDropdown } from './TemplateDropdown';
import { VersionHistoryButton } from './versions/VersionHistoryButton';
import './ContentPanel.css';

/** `of`: the content the document belongs to; until another one has loaded, nothing of the old shows under the new name. */
type Loaded = { status: 'loading' } | { status: 'failed' } | { status: 'ready'; of: string; content: string | null; opening: number };

export interface ContentPanelProps {
  identity: ContentIdentity;
  templateType: TemplateType;
  /** What to store as the first document when there is none yet, or null to open empty. */
  firstDocument?(): Promise<string | null>;
  /** A save of this content landed. */
  onSaved?(): void;
  /** Controls shown left of the template menu (the protocol's mode switch). */
  toolbar?: ReactNode;
  ariaLabel: string;
}

/**
 * One stored rich-text content with its template menu. Replacing or emptying first stores
 * the editor's pending text and cuts its version, and only then writes the new document,
 * so the old text can never land over it.
 */
export function ContentPanel({ identity, templateType, firstDocument, onSaved, toolbar, ariaLabel }: ContentPanelProps) {
  const { t } = useTranslation();
  const [loaded, setLoaded] = useState<Loaded>({ status: 'loading' });
  const [hasContent, setHasContent] = useState(false);
  const [busy, setBusy] = useState(false);
  const editor = useRef<ContentEditorHandle>(null);
  const openings = useRef(0);
  const pushSnack = useSnackbarStore((s) => s.push);
  const key = identityKey(identity);
  const latestFirstDocument = useRef(firstDocument);
  latestFirstDocument.current = firstDocument;

  useEffect(() => {
    let live = true;
    setLoaded({ status: 'loading' });
    const id: ContentIdentity = { contentType: identity.contentType, entityId: identity.entityId };
    (async () => {
      // The built-in templates appear for any type that has none; a failure only leaves the menu shorter.
      await seedDefaultTemplates().catch(() => undefined);
      let row = await getContent(id);
      if (row === null && latestFirstDocument.current) {
        const first = await latestFirstDocument.current();
        if (first !== null) row = (await writeContent(id, first)).content;
      }
      return row;
    })().then(
      (row) => {
        if (!live) return;
        setHasContent(row !== null && !isEmptyDocumentText(row.content));
        setLoaded({ status: 'ready', of: key, content: row?.content ?? null, opening: ++openings.current });
      },
      () => live && setLoaded({ status: 'failed' }),
    );
    return () => {
      live = false;
    };
  }, [key, identity.contentType, identity.entityId]);

  const ready = loaded.status === 'ready' && loaded.of === key ? loaded : null;

  const writeOver = async (document: string) => {
    const handle = editor.current;
    if (!handle || busy) return;
    setBusy(true);
    try {
      if (!(await handle.closeAndVersion())) {
        pushSnack('error', t('editor.template_failed'));
        return;
      }
      try {
        const answer = await writeContent(identity, document);
        setHasContent(!isEmptyDocumentText(answer.content.content));
        setLoaded({ status: 'ready', of: key, content: answer.content.content, opening: ++openings.current });
      } catch {
        handle.reopen();
        pushSnack('error', t('editor.template_failed'));
      }
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="content-panel">
      <div className="content-panel-toolbar">
        {toolbar}
        <span className="content-panel-spacer" />
        <VersionHistoryButton identity={identity} />
        <TemplateDropdown
          templateType={templateType}
          hasContent={hasContent}
          disabled={busy || !ready}
          onReplace={(json) => void writeOver(json)}
          onReset={() => void writeOver('[]')}
          onAppend={(json) => {
            editor.current?.appendContent(json);
          }}
        />
      </div>
      {loaded.status !== 'failed' && !ready && <p className="content-panel-loading">{t('common.loading')}</p>}
      {loaded.status === 'failed' && (
        <p className="content-panel-failed" role="alert">
          {t('editor.load_failed')}
        </p>
      )}
      {ready && (
        <ContentEditor
          // A fresh editor per content and per written document; the previous one closes with its version.
          key={`${key}#${ready.opening}`}
          identity={identity}
          initialContent={ready.content}
          editorRef={editor}
          readOnly={busy}
          onChange={setHasContent}
          onSaved={onSaved}
          ariaLabel={ariaLabel}
        />
      )}
    </div>
  );
}
