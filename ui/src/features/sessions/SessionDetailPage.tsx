import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { useParams } from 'react-router';
import { useProfileListStore } from '../profiles/profileListStore';
import { useSessionDetailStore } from './sessionDetailStore';
import { SessionHeader } from './SessionHeader';
import { useSessionListStore } from './sessionListStore';
import { SessionTabs } from './SessionTabs';

/** One session: header and tabs. Opening it also chooses its client and highlights it in the list. */
export function SessionDetailPage() {
  const { t } = useTranslation();
  const { sessionId = '' } = useParams();
  const detail = useSessionDetailStore((s) => s.detail);
  const status = useSessionDetailStore((s) => s.status);
  const load = useSessionDetailStore((s) => s.load);
  const clearDetail = useSessionDetailStore((s) => s.clearDetail);

  useEffect(() => {
    useSessionListStore.getState().setSelectedSession(sessionId);
    void load(sessionId);
  }, [sessionId, load]);

  useEffect(() => clearDetail, [clearDetail]);

  const shown = detail?.session.id === sessionId ? detail : null;
  const ownerId = shown?.session.profileId ?? null;
  useEffect(() => {
    if (ownerId) useProfileListStore.getState().setSelectedProfile(ownerId);
  }, [ownerId]);

  if (!shown) {
    const failed = status === 'error' || status === 'missing';
    return (
      <div className="sessions-detail-message" role={failed ? 'alert' : 'status'}>
        {status === 'missing' ? t('sessions.not_found') : status === 'error' ? t('common.something_went_wrong') : t('sessions.loading')}
      </div>
    );
  }
  return (
    <div className="session-detail">
      <SessionHeader session={shown.session} />
      <SessionTabs detail={shown} />
    </div>
  );
}
