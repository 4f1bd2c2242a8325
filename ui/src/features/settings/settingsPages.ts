export interface SettingsPage {
  slug: string;
  labelKey: `settings.sidebar.${string}`;
}

/** The settings menu in its order. */
export const SETTINGS_PAGES: readonly SettingsPage[] = [
  { slug: 'personal', labelKey: 'settings.sidebar.personal' },
  { slug: 'appearance', labelKey: 'settings.sidebar.appearance' },
  { slug: 'updates', labelKey: 'settings.sidebar.updates' },
  { slug: 'calendar', labelKey: 'settings.sidebar.calendar' },
  { slug: 'bookings', labelKey: 'settings.sidebar.bookings' },
  { slug: 'services', labelKey: 'settings.sidebar.services' },
  { slug: 'profiles', labelKey: 'settings.sidebar.profiles' },
  { slug: 'protocols', labelKey: 'settings.sidebar.protocols' },
  { slug: 'supervisions', labelKey: 'settings.sidebar.supervisions' },
  { slug: 'finance-categories', labelKey: 'settings.sidebar.finances' },
  { slug: 'invoice-email', labelKey: 'settings.sidebar.invoice_email' },
  { slug: 'exports', labelKey: 'settings.sidebar.exports' },
  { slug: 'backups', labelKey: 'settings.sidebar.backups' },
  { slug: 'misc', labelKey: 'settings.sidebar.misc' },
];

export const DEFAULT_SETTINGS_PAGE = 'personal';
