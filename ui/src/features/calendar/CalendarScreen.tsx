import { lazy, Suspense } from 'react';
import { useTranslation } from 'react-i18next';
import './calendar.css';

// The grid library is large: it loads with this screen, not at start-up.
const CalendarPage = lazy(() => import('./CalendarPage').then((m) => ({ default: m.CalendarPage })));

export function CalendarScreen() {
  const { t } = useTranslation();
  return (
    <>
      <h1 className="calendar-visually-hidden">{t('nav.calendar')}</h1>
      <Suspense fallback={<p role="status">{t('calendar.loading')}</p>}>
        <CalendarPage />
      </Suspense>
    </>
  );
}
