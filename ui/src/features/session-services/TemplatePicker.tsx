import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useClickOutside } from '../../shared/focus/useClickOutside';
import type { ServiceTemplate } from '../service_templates/serviceTemplatesCommands';
import type { SessionDetail } from './types';

/**
 * The template an untouched session matches, for display only: same main catalog entry and
 * units, and exactly the same catalog-linked additional lines (id, quantity, selected).
 */
export function inferTemplate(templates: ServiceTemplate[], detail: SessionDetail): ServiceTemplate | null {
  const main = detail.mainService;
  const linked = detail.additionalServices
    .filter((l) => l.additionalServiceId !== null)
    .map((l) => ({ id: l.additionalServiceId!, quantity: l.quantity, selected: l.isSelected }))
    .sort((a, b) => a.id.localeCompare(b.id));
  return (
    templates.find((template) => {
      if ((template.mainService?.mainServiceId ?? null) !== (main?.mainServiceId ?? null)) return false;
      if (template.mainService && main && template.mainService.defaultUnits !== main.units) return false;
      const wanted = template.additionalServices
        .map((a) => ({ id: a.additionalServiceId, quantity: a.defaultQuantity, selected: a.isSelectedByDefault }))
        .sort((a, b) => a.id.localeCompare(b.id));
      return (
        wanted.length === linked.length &&
        wanted.every((w, i) => w.id === linked[i]!.id && w.quantity === linked[i]!.quantity && w.selected === linked[i]!.selected)
      );
    }) ?? null
  );
}

interface TemplatePickerProps {
  detail: SessionDetail;
  templates: ServiceTemplate[];
  disabled: boolean;
  onApply(templateId: string): void;
  onNone(): void;
}

export function TemplatePicker({ detail, templates, disabled, onApply, onNone }: TemplatePickerProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  useClickOutside(root, open, () => setOpen(false));
  const { session } = detail;
  const active =
    session.templateChoice === 'applied'
      ? (templates.find((tp) => tp.id === session.selectedTemplateId) ?? null)
      : session.templateChoice === 'untouched'
        ? inferTemplate(templates, detail)
        : null;
  const deletedName = session.templateChoice === 'applied' && !active ? session.selectedTemplateName : null;
  const label =
    session.templateChoice === 'none'
      ? t('session_services.no_template')
      : (active?.name ?? deletedName ?? t('session_services.apply_template'));

  const choose = (run: () => void) => {
    setOpen(false);
    run();
  };

  return (
    <div className="ssv-template-picker" ref={root}>
      <button
        type="button"
        className="button ssv-template-button"
        aria-haspopup="menu"
        aria-expanded={open}
        aria-label={`${t('session_services.template_picker')}: ${label}`}
        disabled={disabled}
        onClick={() => setOpen(!open)}
      >
        {label} ▾
      </button>
      {open && (
        <ul className="ssv-menu" role="menu">
          <li role="none">
            <button type="button" role="menuitemradio" aria-checked={session.templateChoice === 'none'} onClick={() => choose(onNone)}>
              <span className="ssv-check">{session.templateChoice === 'none' ? '✓' : ''}</span>
              {t('session_services.no_template')}
            </button>
          </li>
          {deletedName && (
            <li role="none">
              <button type="button" role="menuitemradio" aria-checked disabled>
                <span className="ssv-check">✓</span>
                {deletedName}
              </button>
            </li>
          )}
          <li role="separator" className="ssv-menu-separator" />
          {[...templates]
            .sort((a, b) => a.name.localeCompare(b.name))
            .map((template) => (
              <li role="none" key={template.id}>
                <button
                  type="button"
                  role="menuitemradio"
                  aria-checked={active?.id === template.id}
                  onClick={() => choose(() => onApply(template.id))}
                >
                  <span className="ssv-check">{active?.id === template.id ? '✓' : ''}</span>
                  {template.name}
                  {template.isDefault ? ` · ${t('service_templates.default_badge')}` : ''}
                </button>
              </li>
            ))}
        </ul>
      )}
    </div>
  );
}
