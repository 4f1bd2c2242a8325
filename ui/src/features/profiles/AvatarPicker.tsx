import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AVATAR_CATEGORIES, AvatarImage, avatarsOf, resolveAvatarId, type AvatarCategory } from './avatars/avatarSet';
import './AvatarPicker.css';

interface AvatarPickerProps {
  /** The stored value; a legacy path selects its id. */
  value: string | null;
  onSelect(id: string | null): void;
  /** Choosing the selected avatar again clears the choice (the create dialog). */
  allowNone?: boolean;
}

/** The avatar set by category, starting on the chosen avatar's category (or "male"). */
export function AvatarPicker({ value, onSelect, allowNone = false }: AvatarPickerProps) {
  const { t } = useTranslation();
  const selected = resolveAvatarId(value);
  const [category, setCategory] = useState<AvatarCategory>(
    () => AVATAR_CATEGORIES.find((c) => avatarsOf(c).some((o) => o.id === selected)) ?? 'male',
  );
  return (
    <div className="avatar-picker">
      <div className="avatar-categories" role="group" aria-label={t('profiles.avatar')}>
        {AVATAR_CATEGORIES.map((c) => (
          <button
            key={c}
            type="button"
            className={c === category ? 'avatar-category active' : 'avatar-category'}
            aria-pressed={c === category}
            onClick={() => setCategory(c)}
          >
            {t(`profiles.avatar_category_${c}`)}
          </button>
        ))}
      </div>
      <div className="avatar-grid">
        {avatarsOf(category).map((option) => (
          <button
            key={option.id}
            type="button"
            className={option.id === selected ? 'avatar-choice selected' : 'avatar-choice'}
            aria-pressed={option.id === selected}
            aria-label={t('profiles.avatar_option', { id: option.id })}
            onClick={() => onSelect(allowNone && option.id === selected ? null : option.id)}
          >
            <AvatarImage option={option} className="avatar-choice-image" />
          </button>
        ))}
      </div>
    </div>
  );
}
