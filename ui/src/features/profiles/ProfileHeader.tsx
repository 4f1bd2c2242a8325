import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { flushPendingSaves } from '../../core/events/pendingSaves';
import { useFeatureToggles } from '../../core/settings/featureToggles';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { ActionsMenu } from '../../shared/menu/ActionsMenu';
import { useClickOutside } from '../../shared/focus/useClickOutside';
import { snackbar } from '../../shared/toasts/snackbar';
import { AvatarPicker } from './AvatarPicker';
import type { Gender, Profile } from './profileCommands';
import { useProfileDetailStore } from './profileDetailStore';
import { useProfileListStore } from './profileListStore';
import { profileFailureMessage } from './profileMessages';
import { ProfileAvatar } from './ProfileAvatar';
import './ProfileHeader.css';

const GENDER_SYMBOL: Partial<Record<Gender, string>> = { male: '♂', female: '♀', diverse: '⚧' };

export function ProfileHeader({ profile }: { profile: Profile }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { profileAvatarsEnabled } = useFeatureToggles();
  const save = useProfileDetailStore((s) => s.save);
  const deleteProfile = useProfileListStore((s) => s.deleteProfile);
  const [picking, setPicking] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const picker = useRef<HTMLDivElement>(null);
  const avatarButton = useRef<HTMLButtonElement>(null);
  useClickOutside(picker, picking, () => setPicking(false));

  async function saveNow(change: Parameters<typeof save>[0]) {
    try {
      await save(change);
    } catch (e) {
      snackbar.error(profileFailureMessage(t, e));
    }
  }

  async function confirmDelete() {
    setDeleting(true);
    // Typed changes are written first, so nothing is left to save into a deleted client.
    await flushPendingSaves();
    const deleted = await deleteProfile(profile.id);
    setDeleting(false);
    setConfirming(false);
    if (deleted) {
      snackbar.success(t('profiles.profile_deleted'));
      await navigate('/profiles', { replace: true });
      // The client is gone with its page: the list takes the focus.
      document.querySelector<HTMLElement>('[data-focus-after-delete]')?.focus();
    } else {
      snackbar.error(t('common.something_went_wrong'));
    }
  }

  const symbol = profile.gender ? GENDER_SYMBOL[profile.gender] : undefined;
  return (
    <header className="profile-header">
      <div
        className="profile-header-avatar"
        ref={picker}
        onKeyDown={(e) => {
          if (e.key === 'Escape' && picking) {
            e.stopPropagation();
            setPicking(false);
            avatarButton.current?.focus();
          }
        }}
      >
        {profileAvatarsEnabled ? (
          <button
            ref={avatarButton}
            type="button"
            className="profile-avatar-button"
            aria-label={t('profiles.change_avatar')}
            title={t('profiles.change_avatar')}
            aria-expanded={picking}
            onClick={() => setPicking((p) => !p)}
          >
            <ProfileAvatar avatarPath={profile.avatarPath} gender={profile.gender} inactive={!profile.isActive} size="large" />
          </button>
        ) : (
          <ProfileAvatar avatarPath={null} inactive={!profile.isActive} size="large" />
        )}
        {picking && (
          <div className="profile-avatar-popover" role="dialog" aria-label={t('profiles.change_avatar')}>
            <AvatarPicker
              value={profile.avatarPath}
              gender={profile.gender}
              onSelect={(id) => {
                setPicking(false);
                avatarButton.current?.focus();
                void saveNow({ avatarPath: id });
              }}
            />
          </div>
        )}
      </div>
      <div className="profile-header-main">
        <div className="profile-header-title">
          {/* The detail always names the client in full; privacy mode hides names in lists. */}
          <h1 className="profile-name">{profile.fullName}</h1>
          {!profile.isActive && <span className="profile-badge profile-badge-inactive">{t('profiles.status_inactive')}</span>}
          {profile.isExample && <span className="profile-badge">{t('profiles.sample_badge')}</span>}
        </div>
        <p className="profile-code-name">{profile.codeName}</p>
        <ul className="profile-chips">
          {profile.age !== null && <li className="profile-chip">{t('profiles.age_years', { count: profile.age })}</li>}
          {symbol && (
            <li className="profile-chip" title={t(`profiles.gender_${profile.gender!}`)}>
              <span aria-hidden="true">{symbol}</span>
              <span className="pf-visually-hidden">{t(`profiles.gender_${profile.gender!}`)}</span>
            </li>
          )}
          <li className="profile-chip">{t('profiles.sessions_count', { count: profile.numberOfSessions })}</li>
          {profile.activeDiagnosisLabels.length > 0 && <li className="profile-chip">{profile.activeDiagnosisLabels.join(', ')}</li>}
        </ul>
      </div>
      <ActionsMenu
        label={t('profiles.actions_menu')}
        actions={[
          {
            label: profile.isActive ? t('profiles.deactivate_profile') : t('profiles.activate_profile'),
            onSelect: () => void saveNow({ isActive: !profile.isActive }),
          },
          // Cancel in the dialog brings the focus back to the menu button, not to the page.
          { label: t('profiles.confirm_delete'), danger: true, onSelect: () => setConfirming(true) },
        ]}
      />
      {confirming && (
        <ConfirmDialog
          title={t('profiles.confirm_delete_named', { name: profile.fullName })}
          message={t('profiles.confirm_delete_profile')}
          confirmLabel={t('common.delete')}
          busy={deleting}
          role="alertdialog"
          onConfirm={() => void confirmDelete()}
          onCancel={() => setConfirming(false)}
        />
      )}
    </header>
  );
}
