import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useAdditionalServicesStore, useMainServicesStore } from '../services/catalogStore';
import { AdditionalServicePicker, MainServicePicker } from '../services/ServicePickers';
import { Dialog } from '../../shared/dialog/Dialog';
import { parseWholeNumberText } from '../../shared/format/numberText';
import { numberRefusalText } from '../../shared/forms/numberRefusalText';
import { snackbar } from '../../shared/toasts/snackbar';
import type { ServiceTemplate } from './serviceTemplatesCommands';
import { useServiceTemplatesStore } from './serviceTemplatesStore';

const COUNT_RANGE = { min: 1, max: 999 } as const;

/** A count field that saves each whole value at once; anything else is marked at the field and not saved. */
function CountInput({ value, label, onSave }: { value: number; label: string; onSave: (value: number) => void }) {
  const { t } = useTranslation();
  const errorId = useId();
  const [text, setText] = useState(String(value));
  useEffect(() => setText(String(value)), [value]);
  const parsed = parseWholeNumberText(text, COUNT_RANGE);
  return (
    <span className="svc-count-field">
      <input
        className="svc-count"
        inputMode="numeric"
        aria-label={label}
        value={text}
        aria-invalid={parsed.ok ? undefined : true}
        aria-describedby={parsed.ok ? undefined : errorId}
        onChange={(e) => {
          const next = e.target.value;
          setText(next);
          const count = parseWholeNumberText(next, COUNT_RANGE);
          if (count.ok && count.value !== value) onSave(count.value);
        }}
      />
      {!parsed.ok && (
        <span id={errorId} className="svc-field-error">
          {numberRefusalText(t, parsed.reason, COUNT_RANGE)}
        </span>
      )}
    </span>
  );
}

function TemplateServices({ template }: { template: ServiceTemplate }) {
  const { t } = useTranslation();
  const mains = useMainServicesStore((s) => s.services);
  const additionals = useAdditionalServicesStore((s) => s.services);
  const store = useServiceTemplatesStore.getState;
  const main = template.mainService;
  const mainEntry = main ? (mains.find((m) => m.id === main.mainServiceId) ?? null) : null;

  async function run(action: () => Promise<boolean>) {
    if (!(await action())) snackbar.error(t('service_templates.save_failed'));
  }

  return (
    <div className="svc-template-services">
      <MainServicePicker
        label={t('service_templates.main_service')}
        selected={mainEntry}
        selectedMissing={main !== null && mainEntry === null}
        onSelect={(service) => void run(() => store().setMainService(template.id, service.id, main?.defaultUnits ?? 1))}
        onClear={() => void run(() => store().removeMainService(template.id))}
      />
      {main && (
        <div className="svc-inline-field">
          <span>{t('service_templates.default_units')}</span>
          <CountInput
            value={main.defaultUnits}
            label={t('service_templates.default_units')}
            onSave={(units) => void run(() => store().setMainService(template.id, main.mainServiceId, units))}
          />
        </div>
      )}
      <AdditionalServicePicker
        label={t('service_templates.additional_services')}
        selectedIds={template.additionalServices.map((a) => a.additionalServiceId)}
        onToggle={(service, checked) => {
          if (checked) void run(() => store().addAdditionalService(template.id, service.id));
          else {
            const rows = template.additionalServices.filter((a) => a.additionalServiceId === service.id);
            void (async () => {
              for (const row of rows) await run(() => store().removeAdditionalService(row.id));
            })();
          }
        }}
      />
      {template.additionalServices.length > 0 && (
        <ul className="svc-template-rows" aria-label={t('service_templates.additional_services')}>
          {template.additionalServices.map((row) => {
            const title = additionals.find((a) => a.id === row.additionalServiceId)?.title ?? t('service_templates.unknown_service');
            return (
              <li key={row.id} className="svc-template-row">
                <span className="svc-title">{title}</span>
                <label className="svc-check">
                  <input
                    type="checkbox"
                    checked={row.isSelectedByDefault}
                    onChange={(e) => void run(() => store().updateAdditionalService(row.id, { isSelectedByDefault: e.target.checked }))}
                  />
                  <span>{t('service_templates.selected_by_default')}</span>
                </label>
                <CountInput
                  value={row.defaultQuantity}
                  label={`${title}: ${t('service_templates.default_quantity')}`}
                  onSave={(quantity) => void run(() => store().updateAdditionalService(row.id, { defaultQuantity: quantity }))}
                />
                <button
                  type="button"
                  className="button svc-small svc-danger"
                  aria-label={`${t('common.remove')}: ${title}`}
                  onClick={() => void run(() => store().removeAdditionalService(row.id))}
                >
                  {t('common.remove')}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}

/** Create a template (name, description, default), or edit one including its services. */
export function ServiceTemplateDialog({ templateId, onClose }: { templateId?: string; onClose: () => void }) {
  const { t } = useTranslation();
  const ids = { form: useId(), name: useId(), description: useId(), isDefault: useId() };
  const template = useServiceTemplatesStore((s) => (templateId ? (s.templates.find((x) => x.id === templateId) ?? null) : null));
  const [name, setName] = useState(template?.name ?? '');
  const [description, setDescription] = useState(template?.description ?? '');
  const [isDefault, setIsDefault] = useState(template?.isDefault ?? false);
  const [nameError, setNameError] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  // The services are saved as they are picked; Cancel puts back what was there on opening.
  const opened = useRef(template);

  async function cancel() {
    const before = opened.current;
    if (before) {
      setSaving(true);
      const restored = await useServiceTemplatesStore.getState().restoreServices(before);
      setSaving(false);
      if (!restored) {
        snackbar.error(t('service_templates.save_failed'));
        return;
      }
    }
    onClose();
  }

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (saving) return;
    setSaving(true);
    const form = { name, description, isDefault };
    const store = useServiceTemplatesStore.getState();
    const outcome = template ? await store.updateTemplate(template.id, form) : await store.createTemplate(form);
    setSaving(false);
    if (outcome.ok) {
      onClose();
      return;
    }
    // The dialog stays open with what was typed.
    if (outcome.code === 'TEMPLATE_NAME_REQUIRED') setNameError(t('common.field_required'));
    else if (outcome.code === 'TEMPLATE_NAME_EXISTS') setNameError(t('service_templates.name_exists'));
    else setFailure(t('service_templates.save_failed'));
  }

  return (
    <Dialog
      title={t(template ? 'service_templates.edit_template' : 'service_templates.create_template')}
      className={template ? 'svc-dialog-wide' : undefined}
      onDismiss={saving ? undefined : () => void cancel()}
      footer={
        <>
          <button type="button" className="button" onClick={() => void cancel()} disabled={saving}>
            {t('common.cancel')}
          </button>
          <button type="submit" form={ids.form} className="button button-primary" disabled={saving}>
            {t('common.save')}
          </button>
        </>
      }
    >
      <form id={ids.form} className="svc-form" onSubmit={(e) => void submit(e)} noValidate>
        <div className="svc-field">
          <label htmlFor={ids.name}>{t('service_templates.template_name')}</label>
          <input
            id={ids.name}
            value={name}
            onChange={(e) => {
              setName(e.target.value);
              setNameError(null);
            }}
            aria-invalid={nameError ? true : undefined}
            aria-describedby={nameError ? `${ids.name}-error` : undefined}
            data-autofocus
          />
          {nameError && (
            <p id={`${ids.name}-error`} className="svc-field-error">
              {nameError}
            </p>
          )}
        </div>
        <div className="svc-field">
          <label htmlFor={ids.description}>{t('service_templates.description')}</label>
          <textarea id={ids.description} rows={2} value={description} onChange={(e) => setDescription(e.target.value)} />
        </div>
        <label className="svc-check" htmlFor={ids.isDefault}>
          <input id={ids.isDefault} type="checkbox" checked={isDefault} onChange={(e) => setIsDefault(e.target.checked)} />
          <span>{t('service_templates.is_default')}</span>
        </label>
        {failure && (
          <p className="svc-form-error" role="alert">
            {failure}
          </p>
        )}
      </form>
      {template ? (
        <TemplateServices template={template} />
      ) : (
        <p className="svc-field-hint">{t('service_templates.services_after_create')}</p>
      )}
    </Dialog>
  );
}
