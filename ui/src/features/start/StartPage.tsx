import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { createLogger } from '../../core/logging/logger';
import { useAuthStore } from '../../core/session/authStore';
import { useBillingStore } from '../billing/billingStore';
import { CREATE_PROFILE_STATE, PROFILES_PATH } from '../profiles/openCreateDialog';
import { getProfileCount } from '../profiles/profileCommands';
import { useMainServicesStore } from '../services/catalogStore';
import './StartPage.css';

const log = createLogger('start-page');

/** Whether a client exists: null while the core has not answered (or could not). */
function useHasClients(): boolean | null {
  const [has, setHas] = useState<boolean | null>(null);
  useEffect(() => {
    let current = true;
    getProfileCount()
      .then((count) => {
        if (current) setHas(count > 0);
      })
      .catch((e: unknown) => log.warn('profile count failed', e));
    return () => {
      current = false;
    };
  }, []);
  return has;
}

interface Step {
  key: string;
  title: string;
  hint: string;
  done: boolean;
  to: string;
  state?: object;
}

/**
 * The first screen after login while the dashboard is not built: three steps to a first
 * invoice, each a link, marked done where the page can tell cheaply.
 */
export function StartPage() {
  const { t } = useTranslation();
  const userId = useAuthStore((s) => s.user?.id ?? null);
  const invoiceReady = useBillingStore((s) => s.account?.readiness.ready === true);
  const loadDefaultAccount = useBillingStore((s) => s.loadDefaultAccount);
  const servicesSeeded = useMainServicesStore((s) => s.services.length > 0);
  const servicesLoaded = useMainServicesStore((s) => s.loaded);
  const loadServices = useMainServicesStore((s) => s.loadAll);
  const hasClients = useHasClients();

  useEffect(() => {
    if (userId) void loadDefaultAccount(userId);
  }, [userId, loadDefaultAccount]);
  useEffect(() => {
    // The catalog bootstrap reloads a loaded list once it has seeded.
    if (!servicesLoaded) void loadServices();
  }, [servicesLoaded, loadServices]);

  const steps: Step[] = [
    { key: 'invoice', title: t('start.invoice_data'), hint: t('start.invoice_data_hint'), done: invoiceReady, to: '/settings/personal' },
    { key: 'services', title: t('start.services'), hint: t('start.services_hint'), done: servicesSeeded, to: '/settings/services' },
    {
      key: 'client',
      title: t('start.first_client'),
      hint: t('start.first_client_hint'),
      done: hasClients === true,
      to: PROFILES_PATH,
      state: CREATE_PROFILE_STATE,
    },
  ];

  return (
    <section className="start-page" aria-labelledby="start-title">
      <h1 id="start-title" className="page-title">
        {t('nav.dashboard')}
      </h1>
      <h2 className="start-subtitle">{t('start.title')}</h2>
      <p className="start-intro">{t('start.intro')}</p>
      <ol className="start-steps">
        {steps.map((step) => (
          <li key={step.key} className={step.done ? 'start-step done' : 'start-step'}>
            <span className="start-step-mark" aria-hidden="true">
              {step.done ? '✓' : ''}
            </span>
            <div className="start-step-text">
              <Link to={step.to} state={step.state} className="start-step-link">
                {step.title}
              </Link>
              <p className="start-step-hint">{step.hint}</p>
            </div>
            <span className="start-step-status">{step.done ? t('start.done') : t('start.open')}</span>
          </li>
        ))}
      </ol>
    </section>
  );
}
