import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ConfirmDialog } from '../../../shared/dialog/ConfirmDialog';
import { StarIcon } from '../../../shared/icons';
import { snackbar } from '../../../shared/toasts/snackbar';
import type { ProtocolTemplate, ProtocolTemplateType } from './protocolTemplatesCommands';
import { useProtocolTemplatesStore } from './protocolTemplatesStore';
import { ProtocolTemplateForm } from './ProtocolTemplateForm';
import { groupTemplatesByType } from './templateListRules';
import { useTemplateTypeLabel } from './useTemplateTypeLabel';
import './protocolTemplates.css';

/** Where a type's templates are used: the session page or the client's profile. */
const TYPE_TAG_KEYS = {
  official: 'settings.protocols.tag_sessions',
  private: 'settings.protocols.tag_sessions',
  anamnesis: 'settings.protocols.tag_profile',
} as const satisfies Record<ProtocolTemplateType, string>;

type FormState = { editing?: ProtocolTemplate } | null;

/** The user's protocol templates, grouped by type, with the form to create and edit them. */
export function ProtocolTemplateList() {
  const { t } = useTranslation();
  const typeLabel = useTemplateTypeLabel();
  const templates = useProtocolTemplatesStore((s) => s.templates);
  const loaded = useProtocolTemplatesStore((s) => s.loaded);
  const isLoading = useProtocolTemplatesStore((s) => s.isLoading);
  const error = useProtocolTemplatesStore((s) => s.error);
  const [form, setForm] = useState<FormState>(null);
  const [deleting, setDeleting] = useState<ProtocolTemplate | null>(null);
  const [deleteBusy, setDeleteBusy] = useState(false);
  const heading = useRef<HTMLHeadingElement>(null);
  const createButton = useRef<HTMLButtonElement>(null);
  // After the form closes or a row goes away, the focus goes here instead of the page body.
  const focusAfter = useRef<string | null>(null);

  useEffect(() => {
    void useProtocolTemplatesStore.getState().seedAndLoad();
  }, []);

  useEffect(() => {
    const target = focusAfter.current;
    if (form || deleting || target === null) return;
    focusAfter.current = null;
    const row = [...document.querySelectorAll<HTMLElement>('[data-template-edit]')].find((b) => b.dataset.templateEdit === target);
    (row ?? createButton.current ?? heading.current)?.focus();
  });

  function closeForm(saved: ProtocolTemplate | null) {
    focusAfter.current = saved?.id ?? form?.editing?.id ?? '';
    setForm(null);
    if (saved) snackbar.success(t('protocol_templates.saved'));
  }

  async function setDefault(template: ProtocolTemplate) {
    if (!(await useProtocolTemplatesStore.getState().setDefault(template.id))) snackbar.error(t('protocol_templates.set_default_failed'));
  }

  async function confirmDelete() {
    const template = deleting;
    if (!template) return;
    setDeleteBusy(true);
    const removed = await useProtocolTemplatesStore.getState().remove(template.id);
    setDeleteBusy(false);
    focusAfter.current = removed ? '' : template.id;
    setDeleting(null);
    if (removed) snackbar.success(t('protocol_templates.deleted'));
    else snackbar.error(t('protocol_templates.delete_failed'));
  }

  const showLoading = isLoading && !loaded;
  return (
    <section className="ptpl" aria-labelledby="protocol-templates-heading">
      <div className="ptpl-head">
        <div className="ptpl-head-text">
          <h2 id="protocol-templates-heading" ref={heading} tabIndex={-1}>
            {t('protocol_templates.title')}
          </h2>
          <p>{t('protocol_templates.intro')}</p>
        </div>
        {!form && (
          <button type="button" ref={createButton} className="button button-primary" onClick={() => setForm({})}>
            {t('protocol_templates.create')}
          </button>
        )}
      </div>
      {form && <ProtocolTemplateForm key={form.editing?.id ?? 'new'} editing={form.editing} onClose={closeForm} />}
      {error && !loaded && (
        <div className="ptpl-error" role="alert">
          <p>{t('protocol_templates.load_failed')}</p>
          <button type="button" className="button" onClick={() => void useProtocolTemplatesStore.getState().seedAndLoad()}>
            {t('protocol_templates.retry')}
          </button>
        </div>
      )}
      {showLoading && (
        <p className="ptpl-muted" role="status">
          {t('protocol_templates.loading')}
        </p>
      )}
      {loaded &&
        groupTemplatesByType(templates).map((group) => {
          const headingId = `protocol-templates-${group.type}`;
          return (
            <section key={group.type} className="ptpl-group" aria-labelledby={headingId}>
              <div className="ptpl-group-head">
                <h3 id={headingId}>{typeLabel(group.type)}</h3>
                <span className="ptpl-tag">{t(TYPE_TAG_KEYS[group.type])}</span>
              </div>
              {group.templates.length === 0 ? (
                <p className="ptpl-muted">{t('protocol_templates.no_templates')}</p>
              ) : (
                <ul className="ptpl-list" aria-labelledby={headingId}>
                  {group.templates.map((template) => (
                    <li key={template.id} className="ptpl-row">
                      <span className="ptpl-name">{template.name}</span>
                      {template.isDefault && (
                        <span className="ptpl-star ptpl-star-on" role="img" aria-label={t('protocol_templates.default_template')} title={t('protocol_templates.default_template')}>
                          <StarIcon filled />
                        </span>
                      )}
                      <span className="ptpl-actions">
                        {!template.isDefault && (
                          <button
                            type="button"
                            className="ptpl-star ptpl-star-button"
                            title={t('protocol_templates.set_default')}
                            aria-label={`${t('protocol_templates.set_default')}: ${template.name}`}
                            onClick={() => void setDefault(template)}
                          >
                            <StarIcon />
                          </button>
                        )}
                        <button
                          type="button"
                          className="button ptpl-small"
                          data-template-edit={template.id}
                          disabled={form !== null}
                          aria-label={`${t('common.edit')}: ${template.name}`}
                          onClick={() => setForm({ editing: template })}
                        >
                          {t('common.edit')}
                        </button>
                        <button
                          type="button"
                          className="button ptpl-small ptpl-danger"
                          aria-label={`${t('common.delete')}: ${template.name}`}
                          onClick={() => setDeleting(template)}
                        >
                          {t('common.delete')}
                        </button>
                      </span>
                    </li>
                  ))}
                </ul>
              )}
            </section>
          );
        })}
      {deleting && (
        <ConfirmDialog
          title={t('common.delete')}
          message={t('protocol_templates.confirm_delete')}
          confirmLabel={t('common.delete')}
          busy={deleteBusy}
          onConfirm={() => void confirmDelete()}
          onCancel={() => setDeleting(null)}
        />
      )}
    </section>
  );
}
