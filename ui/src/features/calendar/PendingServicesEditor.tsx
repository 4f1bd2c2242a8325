import { useEffect, useId, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { SelectMenu } from '../../shared/select/SelectMenu';
import { useServiceTemplatesStore } from '../service_templates/serviceTemplatesStore';
import { useAdditionalServicesStore, useMainServicesStore } from '../services/catalogStore';
import { QuantityControl } from '../session-services';
import { fromTemplate, mainLineOf, NO_PENDING_SERVICES, withAdditional, type PendingServices } from './pendingServices';

interface PendingServicesEditorProps {
  pending: PendingServices;
  onChange(pending: PendingServices): void;
  problem: string | null;
}

const CLEAR = '__clear__';

/** The services a new session gets; the default template is applied once to an empty list. */
export function PendingServicesEditor({ pending, onChange, problem }: PendingServicesEditorProps) {
  const { t } = useTranslation();
  const id = useId();
  const mains = useMainServicesStore((s) => s.services);
  const additionals = useAdditionalServicesStore((s) => s.services);
  const mainsLoaded = useMainServicesStore((s) => s.loaded);
  const additionalsLoaded = useAdditionalServicesStore((s) => s.loaded);
  const catalogsLoaded = mainsLoaded && additionalsLoaded;
  const templates = useServiceTemplatesStore((s) => s.templates);
  const templatesLoaded = useServiceTemplatesStore((s) => s.loaded);
  const defaultApplied = useRef(false);

  useEffect(() => {
    if (!useMainServicesStore.getState().loaded && !useMainServicesStore.getState().isLoading) void useMainServicesStore.getState().loadAll();
    if (!useAdditionalServicesStore.getState().loaded && !useAdditionalServicesStore.getState().isLoading)
      void useAdditionalServicesStore.getState().loadAll();
    if (!useServiceTemplatesStore.getState().loaded && !useServiceTemplatesStore.getState().isLoading) void useServiceTemplatesStore.getState().loadAll();
  }, []);

  useEffect(() => {
    if (defaultApplied.current || !catalogsLoaded || !templatesLoaded) return;
    defaultApplied.current = true;
    const fallback = templates.find((tpl) => tpl.isDefault);
    if (fallback && !pending.main && pending.additional.length === 0) onChange(fromTemplate(fallback, mains, additionals));
  }, [catalogsLoaded, templatesLoaded, templates, mains, additionals, pending, onChange]);

  const activeMains = mains.filter((m) => m.isActive);
  const unusedAdditionals = additionals.filter((a) => a.isActive && !pending.additional.some((l) => l.additionalServiceId === a.id));
  const minutes = t('calendar.session_length_minutes');

  return (
    <section className="calendar-services" aria-labelledby={`${id}-title`}>
      <h3 id={`${id}-title`}>{t('calendar.services')}</h3>
      {templates.length > 0 && (
        <div className="calendar-field">
          <span id={`${id}-template`} className="calendar-field-label">
            {t('calendar.template')}
          </span>
          <SelectMenu
            labelledBy={`${id}-template`}
            value=""
            options={[
              { value: '', label: t('calendar.template_choose') },
              ...templates.map((tpl) => ({ value: tpl.id, label: tpl.name })),
              { value: CLEAR, label: t('calendar.template_clear') },
            ]}
            onChange={(value) => {
              if (value === CLEAR) onChange(NO_PENDING_SERVICES);
              const template = templates.find((tpl) => tpl.id === value);
              if (template) onChange(fromTemplate(template, mains, additionals));
            }}
          />
        </div>
      )}
      <div className="calendar-field">
        <span id={`${id}-main`} className="calendar-field-label">
          {t('calendar.main_service')}
        </span>
        <div className="calendar-service-line">
          <SelectMenu
            labelledBy={`${id}-main`}
            value={pending.main?.mainServiceId ?? ''}
            options={[
              { value: '', label: t('calendar.convert_to_session_service_placeholder') },
              ...activeMains.map((m) => ({ value: m.id, label: `${m.title} (${m.unitDurationMinutes} ${minutes})` })),
            ]}
            onChange={(value) => {
              const service = activeMains.find((m) => m.id === value);
              onChange({ ...pending, main: service ? mainLineOf(service) : null });
            }}
          />
          {pending.main && (
            <QuantityControl
              label={t('calendar.units')}
              value={pending.main.units ?? 1}
              onChange={(units) => onChange({ ...pending, main: { ...pending.main!, units } })}
            />
          )}
        </div>
        {problem && (
          <p className="field-error" role="alert">
            {problem}
          </p>
        )}
      </div>
      <div className="calendar-field">
        <span id={`${id}-additional`} className="calendar-field-label">
          {t('calendar.additional_services')}
        </span>
        <ul className="calendar-additional-list">
          {pending.additional.map((line, index) => (
            <li key={line.additionalServiceId ?? index} className="calendar-service-line">
              <span>{line.title}</span>
              <QuantityControl
                label={`${t('calendar.quantity')} ${line.title}`}
                value={line.quantity ?? 1}
                onChange={(quantity) =>
                  onChange({ ...pending, additional: pending.additional.map((l, i) => (i === index ? { ...l, quantity } : l)) })
                }
              />
              <button
                type="button"
                className="button button-small"
                onClick={() => onChange({ ...pending, additional: pending.additional.filter((_, i) => i !== index) })}
              >
                {t('common.remove')}
              </button>
            </li>
          ))}
        </ul>
        {unusedAdditionals.length > 0 && (
          <SelectMenu
            labelledBy={`${id}-additional`}
            value=""
            options={[{ value: '', label: '+' }, ...unusedAdditionals.map((a) => ({ value: a.id, label: a.title }))]}
            onChange={(value) => {
              const service = unusedAdditionals.find((a) => a.id === value);
              if (service) onChange(withAdditional(pending, service));
            }}
          />
        )}
      </div>
    </section>
  );
}
