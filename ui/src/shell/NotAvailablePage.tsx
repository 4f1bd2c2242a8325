import { useTranslation } from 'react-i18next';
import './NotAvailablePage.css';

/** An area whose screens are not built yet says so instead of showing anything made up. */
export function NotAvailablePage({ title }: { title: string }) {
  const { t } = useTranslation();
  return (
    <section className="not-available" aria-labelledby="not-available-title">
      <h1 id="not-available-title" className="page-title">
        {title}
      </h1>
      <div className="not-available-note">
        <p>{t('shell.not_available')}</p>
      </div>
    </section>
  );
}
