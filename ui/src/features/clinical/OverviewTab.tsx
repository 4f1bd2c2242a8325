import { useEffect, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { useTabParam } from '../../core/navigation/routeTabs';
import { useFormatters } from '../../core/session/formatting';
import { STORED_DAY } from '../../shared/format/calendarDay';
import { navigateToAccountElement } from '../finance/navigateToAccountElement';
import type { TimelineEntry, TimelineKind } from './clinicalCommands';
import { useOverviewStore } from './overviewStore';
import './clinical.css';

const PAGE = 20;

/** Kinds dated by a calendar day (00:00 UTC) rather than an instant. */
const DAY_KINDS = new Set<TimelineKind>(['goal_achieved', 'therapeutic_event']);

type Jump = { label: string; go(): void } | null;

function StatCard({ title, value, sub, onOpen }: { title: string; value: ReactNode; sub: ReactNode; onOpen?: () => void }) {
  const body = (
    <>
      <span className="ov-card-title">{title}</span>
      <span className="ov-card-value">{value}</span>
      <span className="ov-card-sub">{sub}</span>
    </>
  );
  return onOpen ? (
    <button type="button" className="ov-card" onClick={onOpen}>
      {body}
    </button>
  ) : (
    <div className="ov-card">{body}</div>
  );
}

/** Statistics and the timeline of everything recorded for the client. */
export function OverviewTab({ profileId }: { profileId: string }) {
  const { t } = useTranslation();
  const { formatDate, formatCurrency, formatNumber } = useFormatters();
  const navigate = useNavigate();
  const [, setTab] = useTabParam('profile');
  const { overview, status, load, profileId: loadedFor } = useOverviewStore();
  const [shown, setShown] = useState(PAGE);

  useEffect(() => {
    void load(profileId);
  }, [profileId, load]);

  if (status === 'error' && loadedFor === profileId) {
    return (
      <p className="pf-error" role="alert">
        {t('profiles.overview.load_failed')}
      </p>
    );
  }
  if (!overview || loadedFor !== profileId) return <p className="clin-empty">{t('profiles.loading')}</p>;

  const { cards, timeline } = overview;
  const outstanding = Number(cards.outstanding.amount);

  function jumpOf(entry: TimelineEntry): Jump {
    const target = entry.targetId;
    switch (entry.kind) {
      case 'session':
        return target ? { label: t('profiles.overview.timeline.jump_session'), go: () => void navigate(`/sessions/${encodeURIComponent(target)}`) } : null;
      case 'session_billed':
      case 'invoice_created':
      case 'invoice_paid':
      case 'invoice_overdue':
        return target ? { label: t('profiles.overview.timeline.jump_invoice'), go: () => navigateToAccountElement(target) } : null;
      case 'goal_added':
      case 'goal_achieved':
        return { label: t('profiles.overview.timeline.jump_goals'), go: () => setTab('therapeutic-tools') };
      case 'therapeutic_event':
        return { label: t('profiles.overview.timeline.jump_events'), go: () => setTab('therapeutic-tools') };
      case 'appointment':
        return { label: t('profiles.overview.timeline.jump_calendar'), go: () => void navigate('/calendar') };
      case 'document':
        return { label: t('profiles.overview.timeline.jump_documents'), go: () => setTab('documents') };
      default:
        return null;
    }
  }

  const entryDate = (entry: TimelineEntry) => formatDate(new Date(entry.date * 1000), DAY_KINDS.has(entry.kind) ? STORED_DAY : undefined);

  return (
    <div className="clin-tab">
      <section aria-label={t('profiles.overview.stats.title')} className="ov-cards">
        <StatCard
          title={t('profiles.overview.stats.sessions')}
          value={formatNumber(cards.sessions.count)}
          sub={t('profiles.overview.stats.sessions_sub', { billed: cards.sessions.billed })}
          onOpen={() => setTab('therapeutic-tools')}
        />
        <StatCard
          title={t('profiles.overview.stats.goals')}
          value={formatNumber(cards.goals.achieved)}
          sub={t('profiles.overview.stats.goals_sub', { open: cards.goals.open })}
          onOpen={() => setTab('therapeutic-tools')}
        />
        <StatCard
          title={t('profiles.overview.stats.invoices')}
          value={formatCurrency(outstanding)}
          sub={t('profiles.overview.stats.invoices_sub', { count: cards.outstanding.count, overdue: cards.outstanding.overdue })}
          onOpen={() => {
            const first = cards.outstanding.firstTransactionId;
            if (first) navigateToAccountElement(first);
            else void navigate('/finance');
          }}
        />
        <StatCard
          title={t('profiles.overview.stats.diagnoses')}
          value={formatNumber(cards.diagnoses.active)}
          sub={cards.diagnoses.firstLabel ?? '—'}
          onOpen={() => setTab('diagnostics')}
        />
        <StatCard
          title={t('profiles.overview.stats.since')}
          value={t('profiles.overview.stats.since_weeks', { count: cards.since.weeks })}
          sub={formatDate(new Date(cards.since.createdAt * 1000))}
        />
      </section>
      <section aria-labelledby="ov-timeline-title" className="clin-section">
        <h2 id="ov-timeline-title" className="pf-section-title">
          {t('profiles.overview.timeline.title')}
        </h2>
        {timeline.length === 0 ? (
          <p className="clin-empty">{t('profiles.overview.timeline.empty')}</p>
        ) : (
          <ol className="ov-timeline">
            {timeline.slice(0, shown).map((entry, i) => {
              const jump = jumpOf(entry);
              return (
                <li key={`${entry.kind}-${entry.targetId ?? ''}-${i}`} className={`ov-entry ov-kind-${entry.kind}`}>
                  <span className="ov-dot" aria-hidden="true" />
                  <div className="ov-entry-body">
                    <span className="ov-entry-title">
                      {t(`profiles.overview.timeline.event_${entry.kind}`, { name: entry.label, title: entry.label, code: entry.label, subject: entry.label })}
                    </span>
                    <span className="ov-entry-date">{entryDate(entry)}</span>
                    {entry.subtitle && <span className="ov-entry-sub">{entry.subtitle}</span>}
                  </div>
                  {jump && (
                    <button type="button" className="link-button ov-jump" onClick={jump.go}>
                      {jump.label}
                    </button>
                  )}
                </li>
              );
            })}
          </ol>
        )}
        {timeline.length > PAGE && (
          <button type="button" className="button" onClick={() => setShown((n) => (n >= timeline.length ? PAGE : n + PAGE))}>
            {shown >= timeline.length ? t('profiles.overview.timeline.show_less') : t('profiles.overview.timeline.show_more')}
          </button>
        )}
      </section>
    </div>
  );
}
