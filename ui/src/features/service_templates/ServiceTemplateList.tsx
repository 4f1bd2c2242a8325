import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useMainServicesStore } from '../services/catalogStore';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { snackbar } from '../../shared/toasts/snackbar';
import type { ServiceTemplate } from './serviceTemplatesCommands';
import { ServiceTemplateDialog } from './ServiceTemplateDialog';
import { useServiceTemplatesStore } from './serviceTemplatesStore';

type Editing = { templateId?: string } | null;

/** The service templates of the services settings page. */
export function ServiceTemplateList() {
  const { t } = useTranslation();
  const templates = useServiceTemplatesStore((s) => s.templates);
  const loaded = useServiceTemplatesStore((s) => s.loaded);
  const error = useServiceTemplatesStore((s) => s.error);
  const mains = useMainServicesStore((s) => s.services);
  const [editing, setEditing] = useState<Editing>(null);
  const [deleting, setDeleting] = useState<ServiceTemplate | null>(null);

  useEffect(() => {
    void useServiceTemplatesStore.getState().loadAll();
  }, []);

  function mainTitle(template: ServiceTemplate): string {
    if (!template.mainService) return t('service_templates.no_main_service');
    const id = template.mainService.mainServiceId;
    return mains.find((m) => m.id === id)?.title ?? t('service_templates.unknown_service');
  }

  async function setDefault(template: ServiceTemplate) {
    if (!(await useServiceTemplatesStore.getState().setDefault(template.id))) snackbar.error(t('service_templates.save_failed'));
  }

  async function confirmDelete() {
    const template = deleting;
    setDeleting(null);
    if (!template) return;
    if (!(await useServiceTemplatesStore.getState().deleteTemplate(template.id))) {
      snackbar.error(t('service_templates.delete_failed'));
    }
  }

  return (
    <section className="svc-section" aria-labelledby="service-templates-heading">
      <div className="svc-section-head">
        <h2 id="service-templates-heading">{t('service_templates.title')}</h2>
        <button type="button" className="button" onClick={() => setEditing({})}>
          {t('service_templates.create_template')}
        </button>
      </div>
      {error && (
        <div className="svc-error" role="alert">
          <p>{t('service_templates.load_failed')}</p>
          <p className="svc-error-detail">{error}</p>
        </div>
      )}
      {loaded && templates.length === 0 && <p className="svc-empty">{t('service_templates.no_templates')}</p>}
      <ul className="svc-list" aria-labelledby="service-templates-heading">
        {templates.map((template) => (
          <li key={template.id} className="svc-row">
            <div className="svc-row-main">
              <div className="svc-row-title">
                <span className="svc-title">{template.name}</span>
                {template.isDefault && <span className="svc-badge">{t('service_templates.default_badge')}</span>}
              </div>
              <p className="svc-row-detail">
                {mainTitle(template)} · {t('service_templates.additional_services_count', { count: template.additionalServices.length })}
              </p>
            </div>
            <div className="svc-row-actions">
              {!template.isDefault && (
                <button type="button" className="button svc-small" onClick={() => void setDefault(template)}>
                  {t('service_templates.set_default')}
                </button>
              )}
              <button
                type="button"
                className="button svc-small"
                onClick={() => setEditing({ templateId: template.id })}
                aria-label={`${t('common.edit')}: ${template.name}`}
              >
                {t('common.edit')}
              </button>
              <button
                type="button"
                className="button svc-small svc-danger"
                onClick={() => setDeleting(template)}
                aria-label={`${t('common.delete')}: ${template.name}`}
              >
                {t('common.delete')}
              </button>
            </div>
          </li>
        ))}
      </ul>
      {editing && <ServiceTemplateDialog templateId={editing.templateId} onClose={() => setEditing(null)} />}
      {deleting && (
        <ConfirmDialog
          title={t('common.delete')}
          message={t('service_templates.confirm_delete_template')}
          confirmLabel={t('common.delete')}
          onConfirm={() => void confirmDelete()}
          onCancel={() => setDeleting(null)}
        />
      )}
    </section>
  );
}
