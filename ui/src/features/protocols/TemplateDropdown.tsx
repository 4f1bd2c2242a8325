import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { moveInMenu } from '../../shared/focus/menuKeys';
import { useClickOutside } from '../../shared/focus/useClickOutside';
import '../../shared/menu/ActionsMenu.css';
import { getTemplatesByType, type ProtocolTemplate, type TemplateType } from './contentCommands';
import './TemplateDropdown.css';

export interface TemplateDropdownProps {
  templateType: TemplateType;
  /** The host's editor holds something: replacing or emptying asks first. */
  hasContent: boolean;
  onReplace(templateJson: string): void;
  onAppend(templateJson: string): void;
  onReset(): void;
  disabled?: boolean;
}

type Pending = { kind: 'replace'; json: string } | { kind: 'reset' };

/** The template menu above an editor: replace with a template, add one to the bottom, or empty. */
export function TemplateDropdown({ templateType, hasContent, onReplace, onAppend, onReset, disabled = false }: TemplateDropdownProps) {
  const { t } = useTranslation();
  const [templates, setTemplates] = useState<ProtocolTemplate[]>([]);
  const [open, setOpen] = useState(false);
  const [asking, setAsking] = useState<Pending | null>(null);
  const menu = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  useClickOutside(menu, open, () => setOpen(false));

  useEffect(() => {
    let live = true;
    getTemplatesByType(templateType).then(
      (list) => live && setTemplates(list),
      () => live && setTemplates([]),
    );
    return () => {
      live = false;
    };
  }, [templateType]);

  useEffect(() => {
    if (open) menu.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
  }, [open]);

  const close = () => {
    setOpen(false);
    button.current?.focus();
  };

  const choose = (pending: Pending) => {
    close();
    if (!hasContent) {
      if (pending.kind === 'replace') onReplace(pending.json);
      else onReset();
      return;
    }
    setAsking(pending);
  };

  const confirm = () => {
    const pending = asking;
    setAsking(null);
    if (!pending) return;
    if (pending.kind === 'replace') onReplace(pending.json);
    else onReset();
  };

  return (
    <div
      className="actions-menu template-dropdown"
      ref={menu}
      onKeyDown={(e) => {
        if (e.key === 'Escape' && open) {
          e.stopPropagation();
          close();
          return;
        }
        if (open && menu.current) moveInMenu(e, menu.current);
      }}
    >
      <button ref={button} type="button" className="button" aria-haspopup="menu" aria-expanded={open} disabled={disabled} onClick={() => setOpen((o) => !o)}>
        {t('common.template')}
      </button>
      {open && (
        <div className="actions-menu-list template-dropdown-list" role="menu" aria-label={t('common.template')}>
          {templates.length > 0 && (
            <>
              <p className="actions-menu-note">{t('common.template')}</p>
              {templates.map((template) => (
                <div key={template.id} className="template-dropdown-row">
                  <button type="button" role="menuitem" tabIndex={-1} className="actions-menu-item" onClick={() => choose({ kind: 'replace', json: template.contentJson })}>
                    {template.name}
                  </button>
                  <button
                    type="button"
                    role="menuitem"
                    tabIndex={-1}
                    className="actions-menu-item template-dropdown-append"
                    title={t('common.append_to_editor')}
                    aria-label={`${template.name}: ${t('common.append_to_editor')}`}
                    onClick={() => {
                      close();
                      onAppend(template.contentJson);
                    }}
                  >
                    +
                  </button>
                </div>
              ))}
              <hr className="actions-menu-separator" />
            </>
          )}
          <button type="button" role="menuitem" tabIndex={-1} className="actions-menu-item" onClick={() => choose({ kind: 'reset' })}>
            {t('common.reset_editor')}
          </button>
        </div>
      )}
      {asking && (
        <ConfirmDialog
          title={t(asking.kind === 'replace' ? 'common.apply_template_confirm_title' : 'common.reset_editor_confirm_title')}
          message={t(asking.kind === 'replace' ? 'common.apply_template_confirm' : 'common.reset_editor_confirm')}
          confirmLabel={t('common.confirm')}
          onConfirm={confirm}
          onCancel={() => setAsking(null)}
        />
      )}
    </div>
  );
}
