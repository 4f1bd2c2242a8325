import { useFeatureToggles } from '../../core/settings/featureToggles';
import { AvatarImage, avatarFor, defaultAvatarIdFor, NeutralAvatar, resolveAvatarId } from './avatars/avatarSet';
import './ProfileAvatar.css';

interface ProfileAvatarProps {
  avatarPath: string | null;
  /** Without a chosen avatar, the gender's default is drawn; the neutral symbol for diverse or unknown. */
  gender?: string | null;
  /** Inactive clients are shown greyed. */
  inactive?: boolean;
  size?: 'small' | 'large';
}

/** A client's avatar, or the neutral symbol when avatars are switched off. */
export function ProfileAvatar({ avatarPath, gender = null, inactive = false, size = 'small' }: ProfileAvatarProps) {
  const { profileAvatarsEnabled } = useFeatureToggles();
  const className = `profile-avatar profile-avatar-${size}${inactive ? ' profile-avatar-inactive' : ''}`;
  const id = profileAvatarsEnabled ? (resolveAvatarId(avatarPath) ?? defaultAvatarIdFor(gender)) : null;
  if (id === null) return <NeutralAvatar className={className} />;
  return <AvatarImage option={avatarFor(id)} className={className} />;
}
