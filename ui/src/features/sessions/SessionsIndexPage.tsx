import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { dayInZone, pickSession, userTimeZone } from './sessionFilter';
import { useSessionListStore } from './sessionListStore';

/** The right side with no session open: it opens the session the list would highlight, once per visit. */
export function SessionsIndexPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const profileId = useSessionListStore((s) => s.selectedProfileId);
  const loaded = useSessionListStore((s) => s.loaded);
  const sessions = useSessionListStore((s) => s.sessions);
  const opened = useRef(false);

  useEffect(() => {
    if (opened.current || !profileId || !loaded || sessions.length === 0) return;
    const { selectedSessionId } = useSessionListStore.getState();
    const target = pickSession(sessions, selectedSessionId, dayInZone(new Date(), userTimeZone()));
    if (!target) return;
    opened.current = true;
    void navigate(`/sessions/${target}`, { replace: true });
  }, [profileId, loaded, sessions, navigate]);

  let text: string = t('sessions.select_profile');
  if (profileId) text = loaded && sessions.length === 0 ? t('sessions.no_sessions') : t('sessions.select_session');
  return <div className="sessions-detail-message">{text}</div>;
}
