import type { ReactNode } from 'react';
import { BackupsPage } from '../backups/BackupsPage';
import { CalendarSettings } from './CalendarSettings';
import { FinanceSettings } from './FinanceSettings';
import { PersonalSettings } from './PersonalSettings';
import { ProtocolsSettings } from './ProtocolsSettings';
import { ServicesSettingsPage } from '../services/ServicesSettingsPage';

/** The settings pages that exist, by slug; the others still say they are not available. */
export const SETTINGS_PAGE_ELEMENTS: Partial<Record<string, ReactNode>> = {
  personal: <PersonalSettings />,
  calendar: <CalendarSettings />,
  'finance-categories': <FinanceSettings />,
  services: <ServicesSettingsPage />,
  protocols: <ProtocolsSettings />,
  backups: <BackupsPage />,
};
