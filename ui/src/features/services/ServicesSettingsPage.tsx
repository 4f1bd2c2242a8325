import { useTranslation } from 'react-i18next';
import { ServiceTemplateList } from '../service_templates/ServiceTemplateList';
import { CatalogList } from './CatalogList';
import './services.css';

/** Settings → Services: the price list, the templates and the fee-schedule directories. */
export function ServicesSettingsPage() {
  const { t } = useTranslation();
  return (
    <section className="services-page" aria-labelledby="services-page-title">
      <h1 id="services-page-title" className="page-title">
        {t('settings.sidebar.services')}
      </h1>
      <p className="services-intro">{t('services.page_description')}</p>
      <CatalogList kind="main" />
      <CatalogList kind="additional" />
      <ServiceTemplateList />
      <section className="svc-section" aria-labelledby="service-directories-heading">
        <div className="svc-section-head">
          <h2 id="service-directories-heading">{t('directories.section_title')}</h2>
        </div>
        <p className="svc-empty">{t('services.directories_not_available')}</p>
      </section>
    </section>
  );
}
