import { appLinks, openUrl, type AppLinks } from './commands';
import { createLogger } from '../logging/logger';
import i18n from 'i18next';
import { snackbar } from '../../shared/toasts/snackbar';

const log = createLogger('app-links');
let links: Promise<AppLinks> | null = null;

/** Opens one of the maker's pages in the system browser. */
export async function openAppLink(name: keyof AppLinks): Promise<void> {
  try {
    links ??= appLinks();
    const url = (await links)[name];
    if (!url) throw new Error(`no address configured for ${name}`);
    await openUrl(url);
  } catch (e) {
    links = null; // asked again next time
    log.error(`opening the ${name} page failed`, e);
    snackbar.error(i18n.t('shell.link_failed'));
  }
}

export function resetAppLinks(): void {
  links = null;
}
