import { useTranslation } from 'react-i18next';
import { BillCodeNumberingSection } from '../billing/BillCodeNumberingSection';
import './settingsPage.css';

/** Settings → Finances. The finance categories (above) and the cash register (below) join as their features land. */
export function FinanceSettings() {
  const { t } = useTranslation();
  return (
    <div className="settings-content">
      <h1 className="page-title">{t('settings.sidebar.finances')}</h1>
      <div className="settings-section">
        <BillCodeNumberingSection />
      </div>
    </div>
  );
}
