import { useEffect } from 'react';
import { Outlet, useLocation, useMatch, useNavigate } from 'react-router';
import { ProfileListPane } from './ProfileListPane';
import { useProfileListStore } from './profileListStore';
import './ProfilesLayout.css';

/** Master and detail: the client list on the left, the chosen client on the right. */
export function ProfilesLayout() {
  const atIndex = useMatch('/profiles') !== null;
  const location = useLocation();
  const navigate = useNavigate();
  const loaded = useProfileListStore((s) => s.loaded);
  const loadProfiles = useProfileListStore((s) => s.loadProfiles);

  useEffect(() => {
    void loadProfiles(useProfileListStore.getState().loaded);
  }, [loadProfiles]);

  // Arriving at the index with a client still chosen (and still there) shows that client.
  // Only on arrival: a choice made here (a new client) navigates by itself.
  useEffect(() => {
    if (!atIndex || !loaded) return;
    const { selectedProfileId, profiles } = useProfileListStore.getState();
    if (selectedProfileId && profiles.some((p) => p.id === selectedProfileId)) {
      void navigate(`/profiles/${selectedProfileId}`, { replace: true });
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [atIndex, loaded, location.key]);

  return (
    <div className="profiles-layout">
      <ProfileListPane />
      <div className="profiles-detail-column">
        <Outlet />
      </div>
    </div>
  );
}
