import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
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
  const menu = useRef<HTMLUListElement>(null);
  const trigger = useRef<HTMLButtonElement>(null);
  useClickOutside(root, open, () => setOpen(false));
  const { session } = detail;

  // The open menu takes the keys, starting at the checked entry.
  useEffect(() => {
    if (!open) return;
    const items = menu.current?.querySelectorAll<HTMLButtonElement>('button:not([disabled])');
    const checked = menu.current?.querySelector<HTMLButtonElement>('button[aria-checked="true"]:not([disabled])');
    (checked ?? items?.[0])?.focus();
  }, [open]);

  function onMenuKeyDown(e: KeyboardEvent<HTMLUListElement>) {
    const items = [...(menu.current?.querySelectorAll<HTMLButtonElement>('button:not([disabled])') ?? [])];
    const at = items.indexOf(document.activeElement as HTMLButtonElement);
    const moves: Record<string, number> = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: items.length - 1 };
    if (e.key in moves && items.length > 0) {
      e.preventDefault();
      items[(moves[e.key]! + items.length) % items.length]!.focus();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      setOpen(false);
      trigger.current?.focus();
    } else if (e.key === 'Tab') {
      setOpen(false);
    }
  }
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
        ref={trigger}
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
        <ul ref={menu} className="ssv-menu" role="menu" onKeyDown={onMenuKeyDown}>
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
