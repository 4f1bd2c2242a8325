import type { KeyboardEvent } from 'react';

/**
 * Arrow keys, Home and End move the focus between the menu items inside `menu`, round
 * at the ends, as in the menus of the operating system. Other keys are left alone.
 */
export function moveInMenu(event: KeyboardEvent, menu: HTMLElement): void {
  const items = [...menu.querySelectorAll<HTMLElement>('[role="menuitem"]:not([disabled])')];
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement as HTMLElement);
  let next: number;
  switch (event.key) {
    case 'ArrowDown':
      next = at === -1 ? 0 : (at + 1) % items.length;
      break;
    case 'ArrowUp':
      next = at === -1 ? items.length - 1 : (at - 1 + items.length) % items.length;
      break;
    case 'Home':
      next = 0;
      break;
    case 'End':
      next = items.length - 1;
      break;
    default:
      return;
  }
  event.preventDefault();
  items[next]!.focus();
}
