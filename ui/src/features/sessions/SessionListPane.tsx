import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate, useParams, useSearchParams } from 'react-router';
import { useFormatters } from '../../core/session/formatting';
import { useFeatureToggles } from '../../core/settings/featureToggles';
import { focusNavZone, focusTabsZone, LIST_ZONE } from '../../shared/focus/focusZones';
import { useListKeyboardNav } from '../../shared/focus/useListKeyboardNav';
import { snackbar } from '../../shared/toasts/snackbar';
import { ProfileAvatar } from '../profiles/ProfileAvatar';
import { useProfileListStore } from '../profiles/profileListStore';
import type { Session } from './sessionCommands';
import { SessionFilterPanel } from './SessionFilterPanel';
import { groupByMonth } from './sessionFilter';
import { useSessionListStore } from './sessionListStore';
import { dayAsLocalDate } from './sessionText';

function SessionRow({
  session,
  selected,
  tabIndex,
  register,
  onOpen,
}: {
  session: Session;
  selected: boolean;
  tabIndex: 0 | -1;
  register: (el: HTMLElement | null) => void;
  onOpen: () => void;
}) {
  const { t } = useTranslation();
  const { formatDate, formatCurrency } = useFormatters();
  return (
    <li
      role="option"
      aria-selected={selected}
      className={selected ? 'session-row selected' : 'session-row'}
      tabIndex={tabIndex}
      ref={register}
      data-session-id={session.id}
      onClick={onOpen}
    >
      <span className="session-row-text">
        <span className="session-row-name">{session.displayName}</span>
        <span className="session-row-date">
          {formatDate(dayAsLocalDate(session.day))} · {session.startTime}
        </span>
      </span>
      <span className="session-row-side">
        {session.billedAt !== null ? (
          <span className="session-badge session-badge-billed">{t('sessions.billed')}</span>
        ) : session.excludedFromFinances ? (
          <span className="session-badge">{t('sessions.excluded_from_finances_badge')}</span>
        ) : null}
        {session.amount !== null && <span className="session-row-amount">{formatCurrency(Number(session.amount))}</span>}
      </span>
    </li>
  );
}

/** The chosen client's sessions: header, filter, rows grouped by month. */
export function SessionListPane({ profileId }: { profileId: string }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { sessionId } = useParams();
  const [params] = useSearchParams();
  const { formatMonthYear } = useFormatters();
  const { showCodenameOnly } = useFeatureToggles();
  const profile = useProfileListStore((s) => s.profiles.find((p) => p.id === profileId) ?? null);
  const clientName = profile ? (showCodenameOnly ? profile.codeName : profile.fullName) : '';
  const sessions = useSessionListStore((s) => s.sessions);
  const selectedSessionId = useSessionListStore((s) => s.selectedSessionId);
  const loaded = useSessionListStore((s) => s.loaded);
  const status = useSessionListStore((s) => s.status);
  const createSession = useSessionListStore((s) => s.createSession);
  const searchTerm = useSessionListStore((s) => s.filter.searchTerm);
  const updateFilter = useSessionListStore((s) => s.updateFilter);

  const groups = groupByMonth(sessions);
  const flat = groups.flatMap((g) => g.sessions);
  const highlighted = sessionId ?? selectedSessionId;
  const selectedIndex = flat.findIndex((s) => s.id === highlighted);

  function open(index: number) {
    const session = flat[index];
    if (!session) return;
    useSessionListStore.getState().setSelectedSession(session.id);
    // Another session keeps the tab that is open.
    const tab = params.get('tab');
    void navigate(`/sessions/${session.id}${tab ? `?tab=${encodeURIComponent(tab)}` : ''}`);
  }

  const nav = useListKeyboardNav(flat.length, {
    selectedIndex: selectedIndex === -1 ? null : selectedIndex,
    onActivate: open,
    onExit: (direction) => {
      if (direction === 'left') focusNavZone();
      if (direction === 'right') focusTabsZone();
    },
  });

  // The highlighted row is brought to the middle of the list whenever it changes.
  const scroller = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!highlighted) return;
    const rows = scroller.current?.querySelectorAll<HTMLElement>('[data-session-id]') ?? [];
    const row = [...rows].find((el) => el.dataset.sessionId === highlighted);
    row?.scrollIntoView?.({ block: 'center', behavior: 'smooth' });
  }, [highlighted]);

  async function addSession() {
    const session = await createSession(profileId);
    if (!session) {
      snackbar.error(t('sessions.create_error'));
      return;
    }
    useProfileListStore.getState().adjustProfileSessionCount(profileId, 1);
    await navigate(`/sessions/${session.id}?tab=general`);
  }

  function back() {
    useProfileListStore.getState().setSelectedProfile(null);
    void navigate('/sessions');
  }

  let index = 0;
  return (
    <aside className="session-list-pane" aria-label={t('sessions.title')}>
      <div className="session-client-header">
        <button type="button" className="session-back" aria-label={t('common.back')} title={t('common.back')} onClick={back}>
          ←
        </button>
        {profile && <ProfileAvatar avatarPath={profile.avatarPath} gender={profile.gender} inactive={!profile.isActive} />}
        <div className="session-client-text">
          {/* A narrow window cuts a long name short: the whole name shows on hover. */}
          <span className="session-client-name" title={clientName}>
            {clientName}
            {profile && !profile.isActive && <span className="session-client-inactive"> ({t('profiles.status_inactive')})</span>}
          </span>
          {profile && (
            <span className="session-client-meta">
              {!showCodenameOnly && `${profile.codeName} · `}
              {t('profiles.sessions_count', { count: profile.numberOfSessions })}
            </span>
          )}
        </div>
      </div>
      <div className="session-list-tools">
        <div className="session-list-heading">
          <h1 className="session-list-title">{t('sessions.title')}</h1>
          <button type="button" className="button button-primary session-add" disabled={status === 'creating'} onClick={() => void addSession()}>
            + {t('sessions.add_session')}
          </button>
        </div>
        <input
          type="search"
          className="session-search"
          data-focus-after-delete
          placeholder={t('sessions.search_placeholder')}
          aria-label={t('sessions.search_placeholder')}
          value={searchTerm}
          maxLength={200}
          onChange={(e) => void updateFilter({ searchTerm: e.target.value })}
        />
        <SessionFilterPanel />
      </div>
      <div
        className="session-list-scroll"
        ref={scroller}
        data-focus-zone={LIST_ZONE}
        onKeyDown={nav.onKeyDown}
        onFocus={nav.onFocus}
      >
        {status === 'error' && !loaded ? (
          <p className="session-list-empty" role="alert">
            {t('common.something_went_wrong')}
          </p>
        ) : loaded && flat.length === 0 ? (
          <p className="session-list-empty">{t('sessions.no_sessions')}</p>
        ) : (
          <ul className="session-list" role="listbox" aria-label={t('sessions.title')}>
            {groups.map((group, g) => (
              <li key={`${group.month}-${g}`} role="presentation" className="session-month">
                <div className="session-month-label" aria-hidden="true">
                  {formatMonthYear(dayAsLocalDate(`${group.month}-15`))}
                </div>
                <ul role="group" aria-label={formatMonthYear(dayAsLocalDate(`${group.month}-15`))} className="session-month-rows">
                  {group.sessions.map((session) => {
                    const i = index++;
                    return (
                      <SessionRow
                        key={session.id}
                        session={session}
                        selected={i === selectedIndex}
                        tabIndex={nav.getTabIndex(i)}
                        register={nav.registerItem(i)}
                        onOpen={() => open(i)}
                      />
                    );
                  })}
                </ul>
              </li>
            ))}
          </ul>
        )}
      </div>
    </aside>
  );
}
