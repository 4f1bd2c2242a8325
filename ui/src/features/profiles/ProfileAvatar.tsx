import { useFeatureToggles } from '../../core/settings/featureToggles';
import { AvatarImage, avatarFor, NeutralAvatar } from './avatars/avatarSet';
import './ProfileAvatar.css';

interface ProfileAvatarProps {
  avatarPath: string | null;
  /** Inactive clients are shown greyed. */
  inactive?: boolean;
  size?: 'small' | 'large';
}

/** A client's avatar, or the neutral symbol when avatars are switched off. */
export function ProfileAvatar({ avatarPath, inactive = false, size = 'small' }: ProfileAvatarProps) {
  const { profileAvatarsEnabled } = useFeatureToggles();
  const className = `profile-avatar profile-avatar-${size}${inactive ? ' profile-avatar-inactive' : ''}`;
  if (!profileAvatarsEnabled) return <NeutralAvatar className={className} />;
  return <AvatarImage option={avatarFor(avatarPath)} className={className} />;
}
