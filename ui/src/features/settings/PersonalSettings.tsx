import { useTranslation } from 'react-i18next';
import { TherapistTab } from '../billing/TherapistTab';
import './settingsPage.css';

/** Settings → Personal. The account, country and profession sections join as their features land. */
export function PersonalSettings() {
  const { t } = useTranslation();
  return (
    <div className="settings-content">
      <h1 className="page-title">{t('settings.sidebar.personal')}</h1>
      <section className="settings-section" aria-labelledby="settings-billing-title">
        <div className="settings-section-head">
          <h2 id="settings-billing-title">{t('settings.personal.billing_section_title')}</h2>
          <p>{t('settings.personal.billing_section_desc')}</p>
        </div>
        <TherapistTab />
      </section>
    </div>
  );
}
