import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { ConfirmDialog } from '../../../shared/dialog/ConfirmDialog';
import { PROTOCOL_TEMPLATE_TYPES, DUPLICATE_TEMPLATE_NAME } from './protocolTemplatesCommands';
import type { ProtocolTemplate, ProtocolTemplateDraft, ProtocolTemplateType } from './protocolTemplatesCommands';
import { useProtocolTemplatesStore, type TemplateSaveOutcome } from './protocolTemplatesStore';
import { TemplateContentEditor } from './TemplateContentEditor';
import { changeTypeQuestion, duplicateNamesType, type ChangeTypeQuestion } from './templateListRules';
import { useTemplateTypeLabel } from './useTemplateTypeLabel';

/** The core refuses longer names; the field stops there. */
const NAME_MAX_LENGTH = 200;

interface ProtocolTemplateFormProps {
  /** The template being edited; absent for a new one. */
  editing?: ProtocolTemplate;
  onClose(saved: ProtocolTemplate | null): void;
}

type Banner = { kind: 'duplicate'; name: string; type: ProtocolTemplateType } | { kind: 'text'; text: string } | null;

/** Creates or edits one protocol template: name, type and content. */
export function ProtocolTemplateForm({ editing, onClose }: ProtocolTemplateFormProps) {
  const { t } = useTranslation();
  const typeLabel = useTemplateTypeLabel();
  const nameId = useId();
  const nameErrorId = useId();
  const typeLabelId = useId();
  const contentLabelId = useId();
  const bannerId = useId();
  const nameField = useRef<HTMLInputElement>(null);
  const templates = useProtocolTemplatesStore((s) => s.templates);
  const [name, setName] = useState(editing?.name ?? '');
  const [type, setType] = useState<ProtocolTemplateType>(editing?.templateType ?? 'official');
  // The editor hands every change here; the form saves the last one.
  const content = useRef(editing?.contentJson ?? '[]');
  const [nameMissing, setNameMissing] = useState(false);
  const [banner, setBanner] = useState<Banner>(null);
  const [question, setQuestion] = useState<ChangeTypeQuestion | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => nameField.current?.focus(), []);

  function bannerText(shown: NonNullable<Banner>): string {
    if (shown.kind === 'text') return shown.text;
    return duplicateNamesType(editing ?? null, shown.type)
      ? t('protocol_templates.name_exists_for_type_message', { name: shown.name, toType: typeLabel(shown.type) })
      : t('protocol_templates.name_already_exists');
  }

  function failureBanner(outcome: Extract<TemplateSaveOutcome, { ok: false }>, draft: ProtocolTemplateDraft): Banner {
    switch (outcome.code) {
      case DUPLICATE_TEMPLATE_NAME:
        return { kind: 'duplicate', name: draft.name, type: draft.templateType };
      case 'CONTENT_TOO_LARGE':
        return { kind: 'text', text: t('protocol_templates.content_too_large') };
      case 'MEDIA_TOO_LARGE': {
        const maxBytes = Number(outcome.details.maxBytes);
        const max = Number.isFinite(maxBytes) && maxBytes > 0 ? `${Math.round(maxBytes / 1024 / 1024)} MB` : '2 MB';
        return { kind: 'text', text: t('protocol_templates.media_too_large', { max }) };
      }
      default:
        return { kind: 'text', text: t('protocol_templates.save_failed') };
    }
  }

  async function write(draft: ProtocolTemplateDraft) {
    setBusy(true);
    const store = useProtocolTemplatesStore.getState();
    const outcome = editing ? await store.update(editing, draft) : await store.create(draft);
    setBusy(false);
    if (!outcome.ok) {
      setBanner(failureBanner(outcome, draft));
      return;
    }
    store.clearError();
    onClose(outcome.template);
  }

  async function submit(e: FormEvent) {
    e.preventDefault();
    if (busy) return;
    const trimmed = name.trim();
    if (trimmed === '') {
      setNameMissing(true);
      nameField.current?.focus();
      return;
    }
    const draft: ProtocolTemplateDraft = { name: trimmed, templateType: type, contentJson: content.current };
    setBusy(true);
    const taken = await useProtocolTemplatesStore.getState().isNameTaken(trimmed, type, editing?.id);
    setBusy(false);
    if (taken) {
      setBanner({ kind: 'duplicate', name: trimmed, type });
      return;
    }
    const ask = changeTypeQuestion(editing ?? null, type, trimmed, templates);
    if (ask) {
      setQuestion(ask);
      return;
    }
    await write(draft);
  }

  function cancel() {
    useProtocolTemplatesStore.getState().clearError();
    onClose(null);
  }

  const title = editing ? t('protocol_templates.edit_title') : t('protocol_templates.create');
  return (
    <form className="ptpl-form" aria-label={title} onSubmit={(e) => void submit(e)} noValidate>
      <h2 className="ptpl-form-title">{title}</h2>
      {banner && (
        <p id={bannerId} className="ptpl-banner" role="alert">
          {bannerText(banner)}
        </p>
      )}
      <div className="ptpl-field">
        <label htmlFor={nameId}>{t('protocol_templates.name_label')}</label>
        <input
          id={nameId}
          ref={nameField}
          value={name}
          maxLength={NAME_MAX_LENGTH}
          placeholder={t('protocol_templates.name')}
          aria-invalid={nameMissing || banner?.kind === 'duplicate' ? true : undefined}
          aria-describedby={nameMissing ? nameErrorId : banner ? bannerId : undefined}
          onChange={(e) => {
            setName(e.target.value);
            setNameMissing(false);
            setBanner(null);
          }}
        />
        {nameMissing && (
          <p id={nameErrorId} className="field-error">
            {t('common.field_required')}
          </p>
        )}
      </div>
      <div className="ptpl-field">
        <span id={typeLabelId} className="ptpl-field-label">
          {t('protocol_templates.type_label')}
        </span>
        <div className="ptpl-segments" role="radiogroup" aria-labelledby={typeLabelId}>
          {PROTOCOL_TEMPLATE_TYPES.map((option) => (
            <label key={option} className={option === type ? 'ptpl-segment ptpl-segment-on' : 'ptpl-segment'}>
              <input
                type="radio"
                name={`${typeLabelId}-type`}
                value={option}
                checked={option === type}
                onChange={() => {
                  setType(option);
                  setBanner(null);
                }}
              />
              {typeLabel(option)}
            </label>
          ))}
        </div>
      </div>
      <div className="ptpl-field">
        <span id={contentLabelId} className="ptpl-field-label">
          {t('protocol_templates.content_label')}
        </span>
        <TemplateContentEditor
          labelledBy={contentLabelId}
          initialContent={content.current}
          onChange={(json) => {
            content.current = json;
          }}
        />
      </div>
      <div className="ptpl-form-actions">
        <button type="button" className="button" onClick={cancel} disabled={busy}>
          {t('common.cancel')}
        </button>
        <button type="submit" className="button button-primary" disabled={busy} aria-busy={busy || undefined}>
          {editing ? t('protocol_templates.edit') : t('protocol_templates.create')}
        </button>
      </div>
      {question && (
        <ConfirmDialog
          tone="warning"
          title={t('protocol_templates.change_type_title')}
          message={
            question.existingDefaultName
              ? t('protocol_templates.change_type_message_existing_default', {
                  name: question.name,
                  existingName: question.existingDefaultName,
                  toType: typeLabel(question.toType),
                })
              : t('protocol_templates.change_type_message', { name: question.name })
          }
          confirmLabel={t('protocol_templates.change_type_confirm')}
          onCancel={() => setQuestion(null)}
          onConfirm={() => {
            setQuestion(null);
            void write({ name: question.name, templateType: question.toType, contentJson: content.current });
          }}
        />
      )}
    </form>
  );
}
