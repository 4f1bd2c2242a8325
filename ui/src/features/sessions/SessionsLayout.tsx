import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { Outlet, useNavigate } from 'react-router';
import { ProfileListPane } from '../profiles/ProfileListPane';
import { useProfileListStore } from '../profiles/profileListStore';
import { SessionListPane } from './SessionListPane';
import { useSessionListStore } from './sessionListStore';
import './sessions.css';

/** Master and detail: the clients, or the chosen client's sessions, on the left; one session on the right. */
export function SessionsLayout() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const loadProfiles = useProfileListStore((s) => s.loadProfiles);
  const chosenProfileId = useProfileListStore((s) => s.selectedProfileId);
  const listedProfileId = useSessionListStore((s) => s.selectedProfileId);
  const setListedProfile = useSessionListStore((s) => s.setSelectedProfile);

  useEffect(() => {
    void loadProfiles(useProfileListStore.getState().loaded);
  }, [loadProfiles]);

  // The client chosen anywhere (here, on the client screen) is the one whose sessions are listed.
  useEffect(() => {
    setListedProfile(chosenProfileId);
  }, [chosenProfileId, setListedProfile]);

  return (
    <div className="sessions-layout">
      {listedProfileId ? (
        <SessionListPane profileId={listedProfileId} />
      ) : (
        <ProfileListPane
          showAdd={false}
          title={t('sessions.title')}
          selectedProfileId={chosenProfileId}
          onOpen={(id) => {
            useProfileListStore.getState().setSelectedProfile(id);
            void navigate('/sessions');
          }}
        />
      )}
      <div className="sessions-detail-column">
        <Outlet />
      </div>
    </div>
  );
}
