import '@blocknote/mantine/style.css';
import './RichTextEditor.css';
import './hasFallback.css';
import { filterSuggestionItems } from '@blocknote/core/extensions';
import { de as bnDe, en as bnEn } from '@blocknote/core/locales';
import { BlockNoteView } from '@blocknote/mantine';
import { SideMenu, SideMenuController, SuggestionMenuController, getDefaultReactSlashMenuItems, useCreateBlockNote } from '@blocknote/react';
import { useCallback, useEffect, useId, useImperativeHandle, useMemo, useRef, type MouseEvent, type Ref } from 'react';
import { useTranslation } from 'react-i18next';
import { openExternal } from '../../../core/invoke/opener';
import { useSnackbarStore } from '../../../shared/toasts/snackbar';
import { BlockMenu } from './BlockMenu';
import { MAX_EMBEDDED_BYTES, isAllowedLink, parseDocument, sanitizeDocument, withoutIds, type StoredBlock } from './documentRules';
import { darkEditorTheme, lightEditorTheme } from './editorTheme';
import { extraSlashItems } from './extraBlocks';
import { placeholderRules, supportsHasSelector } from './placeholderFallback';
import { createEditorSchema, type AnyBlockEditor } from './schema';

/** What a host may do with an open editor. */
export interface RichTextEditorHandle {
  /** Appends the blocks of a document (a template) after the last block, without their ids. */
  appendContent(documentJson: string): void;
  /** Replaces the whole document (ids kept). */
  replaceContent(documentJson: string): void;
  /** The document as JSON text, as it would be stored. */
  getContent(): string;
  /** No text, no media, nothing but empty paragraphs. */
  isEmpty(): boolean;
  /** Puts the cursor at the end of the last block. */
  focusEnd(): void;
}

export interface RichTextEditorProps {
  /** The document to open with; "", "[]", invalid JSON and non-arrays open an empty editor. */
  initialContent?: string | null;
  /** The serialised document after every change (typing, menus, appends, block prop edits). */
  onChange?(documentJson: string): void;
  readOnly?: boolean;
  editorRef?: Ref<RichTextEditorHandle>;
  /** Dark palette; otherwise the app's light colours. */
  dark?: boolean;
  /** Names the editing area for screen readers. */
  ariaLabel?: string;
  className?: string;
}

function serialize(editor: AnyBlockEditor): string {
  return JSON.stringify(editor.document);
}

function isEmptyBlock(block: { type: string; content?: unknown; children?: unknown[] }): boolean {
  const noChildren = !block.children || block.children.length === 0;
  const noText = Array.isArray(block.content) && block.content.length === 0;
  return block.type === 'paragraph' && noText && noChildren;
}

/** Files are embedded in the document; one file is capped so every save and version stays small. */
function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(file);
  });
}

// Editor frame parts where a click belongs to the editor itself, not to the empty frame.
const OWN_CLICK_TARGETS =
  '.ProseMirror, .bn-side-menu, .bn-formatting-toolbar, .bn-link-toolbar, .bn-suggestion-menu, .bn-menu-dropdown, [role="menu"], [role="dialog"], .bn-panel, .bn-table-handle';

/**
 * The block editor protocols, notes and anamneses are written in. It knows nothing of
 * storage: hosts give it a document and get every change back.
 */
export function RichTextEditor({ initialContent, onChange, readOnly = false, editorRef, dark = false, ariaLabel, className }: RichTextEditorProps) {
  const { t, i18n } = useTranslation();
  const german = i18n.language.startsWith('de');
  const schema = useMemo(() => createEditorSchema(), []);
  // The first document only: later ones come through the handle.
  const firstContent = useRef(initialContent);
  const initialBlocks = useMemo(() => {
    const blocks = sanitizeDocument(parseDocument(firstContent.current));
    return blocks.length > 0 ? (blocks as never) : undefined;
  }, []);
  const pushSnack = useSnackbarStore((s) => s.push);
  const uploadFile = useCallback(
    async (file: File) => {
      if (file.size > MAX_EMBEDDED_BYTES) {
        const message = t('editor.media_too_large', { mb: MAX_EMBEDDED_BYTES / (1024 * 1024) });
        pushSnack('error', message);
        throw new Error(message);
      }
      return readAsDataUrl(file);
    },
    [t, pushSnack],
  );
  const editor: AnyBlockEditor = useCreateBlockNote(
    {
      schema,
      initialContent: initialBlocks,
      dictionary: german ? bnDe : bnEn,
      uploadFile,
      links: {
        isValidLink: isAllowedLink,
        onClick: (event) => {
          const anchor = (event.target as Element | null)?.closest?.('a');
          if (anchor) openExternal(anchor.getAttribute('href'));
          return true;
        },
      },
    },
    [german],
  );
  // Empty-block hints for engines without :has(), in the editor's language.
  const scope = `rte-${useId().replace(/[^a-zA-Z0-9_-]/g, '')}`;
  useEffect(() => {
    if (supportsHasSelector()) return;
    const style = document.createElement('style');
    style.textContent = placeholderRules((german ? bnDe : bnEn).placeholders as Record<string, string>, scope).join('\n');
    document.head.appendChild(style);
    return () => style.remove();
  }, [german, scope]);

  const changed = useRef(onChange);
  changed.current = onChange;
  const notify = useCallback(() => changed.current?.(serialize(editor)), [editor]);

  const focusEnd = useCallback(() => {
    const blocks = editor.document;
    const last = blocks[blocks.length - 1];
    if (last) editor.setTextCursorPosition(last, 'end');
    editor.focus();
  }, [editor]);

  useImperativeHandle(
    editorRef,
    () => ({
      appendContent(documentJson) {
        const blocks = withoutIds(sanitizeDocument(parseDocument(documentJson)));
        if (blocks.length === 0) return;
        const doc = editor.document;
        const last = doc[doc.length - 1];
        if (last && doc.length === 1 && isEmptyBlock(last)) editor.replaceBlocks([last], blocks as never);
        else if (last) editor.insertBlocks(blocks as never, last, 'after');
        else editor.replaceBlocks(editor.document, blocks as never);
        // A programmatic insert does not reliably signal a change.
        notify();
      },
      replaceContent(documentJson) {
        const blocks = sanitizeDocument(parseDocument(documentJson));
        editor.replaceBlocks(editor.document, (blocks.length > 0 ? blocks : [{ type: 'paragraph' }]) as never);
        notify();
      },
      getContent: () => serialize(editor),
      isEmpty: () => editor.document.every((block) => isEmptyBlock(block as never)),
      focusEnd,
    }),
    [editor, notify, focusEnd],
  );

  const getSlashItems = useCallback(
    async (query: string) => filterSuggestionItems([...getDefaultReactSlashMenuItems(editor), ...extraSlashItems(editor, t)], query),
    [editor, t],
  );

  const onFrameMouseDown = (event: MouseEvent<HTMLDivElement>) => {
    if (readOnly || event.button !== 0) return;
    const target = event.target as Element;
    if (!event.currentTarget.contains(target) || target.closest(OWN_CLICK_TARGETS)) return;
    // The empty space below the text: start typing at the end.
    event.preventDefault();
    focusEnd();
  };

  return (
    <div className={`rte-frame ${scope}${readOnly ? ' rte-readonly' : ''}${className ? ` ${className}` : ''}`} onMouseDown={onFrameMouseDown} data-testid="rte-frame">
      <BlockNoteView
        editor={editor}
        editable={!readOnly}
        theme={dark ? darkEditorTheme : lightEditorTheme}
        onChange={notify}
        slashMenu={false}
        sideMenu={false}
        aria-label={ariaLabel}
      >
        <SuggestionMenuController triggerCharacter="/" getItems={getSlashItems} />
        {!readOnly && <SideMenuController sideMenu={(props) => <SideMenu {...props} dragHandleMenu={BlockMenu} />} />}
      </BlockNoteView>
    </div>
  );
}

export type { StoredBlock };
