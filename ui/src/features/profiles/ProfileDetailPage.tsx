import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { useParams } from 'react-router';
import { useProfileDetailStore } from './profileDetailStore';
import { useProfileListStore } from './profileListStore';
import { ProfileHeader } from './ProfileHeader';
import { ProfileTabs } from './ProfileTabs';

/** The right side: the chosen client's header and tabs. */
export function ProfileDetailPage() {
  const { t } = useTranslation();
  const { profileId = '' } = useParams();
  const { profile, status, load } = useProfileDetailStore();
  const setSelected = useProfileListStore((s) => s.setSelectedProfile);

  useEffect(() => {
    setSelected(profileId);
    void load(profileId);
  }, [profileId, load, setSelected]);

  const shown = profile?.id === profileId ? profile : null;
  if (!shown) {
    return (
      <div className="profile-detail-message" role={status === 'error' || status === 'missing' ? 'alert' : 'status'}>
        {status === 'missing' ? t('profiles.errors.not_found') : status === 'error' ? t('common.something_went_wrong') : t('profiles.loading')}
      </div>
    );
  }
  return (
    <div className="profile-detail">
      <ProfileHeader profile={shown} />
      <ProfileTabs profile={shown} />
    </div>
  );
}

/** The right side with nobody chosen. A client still chosen elsewhere opens directly. */
export function ProfilesIndexPage() {
  const { t } = useTranslation();
  const none = useProfileListStore(
    (s) => s.loaded && s.profiles.length === 0 && (s.filter.searchTerm === null || s.filter.searchTerm === ''),
  );
  return <div className="profile-detail-message">{none ? t('profiles.no_profiles') : t('profiles.select_profile')}</div>;
}
