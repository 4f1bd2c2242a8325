import { useTranslation } from 'react-i18next';
import { FeatureToggleRow } from './FeatureToggleRow';
import './settingsPage.css';

/** Settings → Calendar: public holidays. External calendars join here when they land. */
export function CalendarSettings() {
  const { t } = useTranslation();
  return (
    <div className="settings-content">
      <h1 className="page-title">{t('settings.sidebar.calendar')}</h1>
      <section className="settings-section" aria-labelledby="settings-holidays-title">
        <div className="settings-section-head">
          <h2 id="settings-holidays-title">{t('settings.calendar.holidays_section_title')}</h2>
          <p>{t('settings.calendar.holidays_section_intro')}</p>
        </div>
        <FeatureToggleRow
          toggle="holidaysEnabled"
          label={t('settings.calendar.enable_holidays')}
          stateText={(on) => t(on ? 'settings.calendar.holidays_enabled' : 'settings.calendar.holidays_disabled')}
        />
      </section>
    </div>
  );
}
