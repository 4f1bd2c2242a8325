import { Fragment, useEffect, useRef, useState, type ReactNode } from 'react';
import { moveInMenu } from '../focus/menuKeys';
import { useClickOutside } from '../focus/useClickOutside';
import './ActionsMenu.css';

export interface MenuAction {
  label: string;
  onSelect(): void;
  danger?: boolean;
  disabled?: boolean;
  /** A line above the item sets it apart (a delete from the rest). */
  separated?: boolean;
}

/**
 * A button that opens a list of actions. The first usable action takes the focus, the arrow
 * keys move through them, and Escape, a click outside or a choice closes it and gives the
 * focus back to the button, so a dialog the action opens returns it there too.
 */
export function ActionsMenu({ label, actions, note, title }: { label: string; actions: MenuAction[]; note?: ReactNode; title?: string }) {
  const [open, setOpen] = useState(false);
  const menu = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  useClickOutside(menu, open, () => setOpen(false));

  useEffect(() => {
    if (open) menu.current?.querySelector<HTMLElement>('[role="menuitem"]:not([disabled])')?.focus();
  }, [open]);

  function choose(action: MenuAction) {
    setOpen(false);
    button.current?.focus();
    action.onSelect();
  }

  return (
    <div
      className="actions-menu"
      ref={menu}
      onKeyDown={(e) => {
        if (e.key === 'Escape' && open) {
          e.stopPropagation();
          setOpen(false);
          button.current?.focus();
          return;
        }
        if (open && menu.current) moveInMenu(e, menu.current);
      }}
    >
      <button ref={button} type="button" className="button" aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        {label}
      </button>
      {open && (
        <div className="actions-menu-list" role="menu" aria-label={label} title={title}>
          {note && <p className="actions-menu-note">{note}</p>}
          {actions.map((action) => (
            <Fragment key={action.label}>
              {action.separated && <hr className="actions-menu-separator" />}
              <button
                type="button"
                role="menuitem"
                tabIndex={-1}
                className={action.danger ? 'actions-menu-item actions-menu-danger' : 'actions-menu-item'}
                disabled={action.disabled}
                onClick={() => choose(action)}
              >
                {action.label}
              </button>
            </Fragment>
          ))}
        </div>
      )}
    </div>
  );
}
