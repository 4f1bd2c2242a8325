import { useCallback, useImperativeHandle, useRef, useState, type Ref } from 'react';
import type { TFunction } from 'i18next';
import { useTranslation } from 'react-i18next';
import type { Autosave } from '../../../core/autosave/autosave';
import { useAutosave, useAutosaveStatus } from '../../../core/autosave/useAutosave';
import { CommandError } from '../../../core/invoke';
import { useSnackbarStore } from '../../../shared/toasts/snackbar';
import { closeEditor, identityKey, saveContent, type CloseAnswer, type ContentIdentity, type ContentSaveAnswer } from '../contentCommands';
import { MAX_EMBEDDED_BYTES } from './documentRules';
import { RichTextEditor, type RichTextEditorHandle } from './RichTextEditor';
import './ContentEditor.css';

/** Pause after the last keystroke before the text is stored. */
export const CONTENT_AUTOSAVE_DELAY_MS = 2000;

export interface ContentEditorHandle extends RichTextEditorHandle {
  /**
   * Stores what waits and cuts the closing version, before a host writes new content over
   * this one. False when the text could not be stored: the host must not write then (the
   * editor keeps its text and keeps trying).
   */
  closeAndVersion(): Promise<boolean>;
  /** A host's write after `closeAndVersion` failed: the editor carries on as before. */
  reopen(): void;
}

export interface ContentEditorProps {
  identity: ContentIdentity;
  initialContent: string | null;
  editorRef?: Ref<ContentEditorHandle>;
  /** Every change, with whether the document now holds anything. */
  onChange?(hasContent: boolean): void;
  /** A save landed. */
  onSaved?(): void;
  ariaLabel?: string;
  /** While a host writes over the content: nothing typed may be lost or land afterwards. */
  readOnly?: boolean;
  delayMs?: number;
}

type Change = { content?: string };

function refusalText(error: CommandError, t: TFunction): string {
  if (error.code === 'MEDIA_TOO_LARGE') return t('editor.media_too_large', { mb: MAX_EMBEDDED_BYTES / (1024 * 1024) });
  if (error.code === 'CONTENT_TOO_LARGE') return t('editor.content_too_large');
  return t('common.value_refused');
}
type Answer = ContentSaveAnswer | CloseAnswer;

/**
 * The editor bound to one stored content: 2 s after the last change the document is stored
 * (the core cuts a version when writing resumes after a long pause); a failed save stays
 * pending, is tried again and a lasting notice says the text is not stored until it is;
 * leaving stores what waits and cuts a version, in one step.
 */
export function ContentEditor({ identity, initialContent, editorRef, onChange, onSaved, ariaLabel, readOnly = false, delayMs = CONTENT_AUTOSAVE_DELAY_MS }: ContentEditorProps) {
  const { t } = useTranslation();
  const editor = useRef<RichTextEditorHandle>(null);
  const closing = useRef(false);
  const closedBySave = useRef(false);
  const closed = useRef(false);
  const silent = useRef(false);
  const [unsaved, setUnsaved] = useState<{ reason: string | null; retrying: boolean } | null>(null);
  const pushSnack = useSnackbarStore((s) => s.push);

  const autosave = useAutosave<Change, Answer>(
    identityKey(identity),
    {
      delayMs,
      // The identity of this instance: a save that fires late still writes to the content it was made for.
      save: async (_key, change) => {
        const content = change.content ?? '';
        if (closing.current) {
          const answer = await closeEditor(identity, content);
          closedBySave.current = true;
          return answer;
        }
        return saveContent(identity, content);
      },
      onSaved: (answer) => {
        setUnsaved(null);
        if (answer.sanitized && answer.content && !closed.current) {
          // Show what was stored, not what was typed.
          silent.current = true;
          editor.current?.replaceContent(answer.content.content);
          silent.current = false;
          pushSnack('info', t('editor.sanitized'));
        }
        onSaved?.();
      },
      onFailed: (error) => {
        const refused = error instanceof CommandError && error.expected;
        setUnsaved({ reason: refused ? refusalText(error, t) : null, retrying: !refused });
      },
    },
    (engine) => (closed.current ? engine.flush() : close(engine)),
  );

  const close = useCallback(
    async (engine: Autosave<Change, Answer>): Promise<boolean> => {
      closing.current = true;
      closedBySave.current = false;
      await engine.flush();
      if (engine.hasPending() || engine.currentStatus().state === 'failed') {
        closing.current = false;
        return false;
      }
      if (!closedBySave.current) {
        try {
          await closeEditor(identity);
        } catch {
          closing.current = false;
          return false;
        }
      }
      closed.current = true;
      return true;
    },
    [identity],
  );

  useImperativeHandle(
    editorRef,
    () => ({
      appendContent: (json) => editor.current?.appendContent(json),
      replaceContent: (json) => editor.current?.replaceContent(json),
      getContent: () => editor.current?.getContent() ?? '[]',
      isEmpty: () => editor.current?.isEmpty() ?? true,
      focusEnd: () => editor.current?.focusEnd(),
      closeAndVersion: () => close(autosave),
      reopen: () => {
        closed.current = false;
        closing.current = false;
      },
    }),
    [autosave, close],
  );

  const status = useAutosaveStatus(autosave);

  const handleChange = (json: string) => {
    onChange?.(!(editor.current?.isEmpty() ?? true));
    // Closed: the host writes new content; this text was stored and versioned already.
    if (silent.current || closed.current) return;
    autosave.change({ content: json });
  };

  return (
    <div className="content-editor">
      {unsaved && (
        <div className="content-editor-unsaved" role="alert">
          <span>{unsaved.reason ? t('editor.not_saved_refused', { reason: unsaved.reason }) : t('editor.not_saved')}</span>
          {unsaved.retrying && (
            <button type="button" className="link-button" onClick={() => void autosave.flush()}>
              {t('editor.retry_now')}
            </button>
          )}
        </div>
      )}
      {!unsaved && (
        <div className="content-editor-state" role="status" aria-live="polite">
          {status.state === 'saving' && t('common.save_state_saving')}
          {status.state === 'saved' && t('common.save_state_saved')}
        </div>
      )}
      <RichTextEditor editorRef={editor} initialContent={initialContent} onChange={handleChange} ariaLabel={ariaLabel} readOnly={readOnly} />
    </div>
  );
}
