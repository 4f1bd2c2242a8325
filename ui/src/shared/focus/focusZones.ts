/** The screen's keyboard zones, left to right: navigation, master list, detail tabs. */
export const NAV_ZONE = 'nav';
export const LIST_ZONE = 'list';
export const MAIN_CONTENT_ID = 'app-main-content';

const FOCUSABLE = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex^="-"])',
].join(',');

function focusZone(zone: HTMLElement | null): boolean {
  if (!zone) return false;
  const target =
    zone.querySelector<HTMLElement>('[tabindex="0"]') ?? zone.querySelector<HTMLElement>(FOCUSABLE) ?? zone;
  target.focus();
  return true;
}

const zone = (name: string, root: ParentNode) => root.querySelector<HTMLElement>(`[data-focus-zone="${name}"]`);

export function focusNavZone(root: ParentNode = document): boolean {
  return focusZone(zone(NAV_ZONE, root));
}

/** The master list when the page has one, else the main content region. */
export function focusContentZone(root: ParentNode = document): boolean {
  return focusZone(zone(LIST_ZONE, root) ?? root.querySelector<HTMLElement>(`#${MAIN_CONTENT_ID}`));
}

export function focusTabsZone(root: ParentNode = document): boolean {
  return focusZone(root.querySelector<HTMLElement>('[role="tablist"]'));
}
