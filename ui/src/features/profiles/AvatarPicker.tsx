import { useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import {
  AVATAR_CATEGORIES,
  AvatarImage,
  avatarCategoryFor,
  avatarNameOf,
  avatarsOf,
  resolveAvatarId,
  type AvatarCategory,
} from './avatars/avatarSet';
import './AvatarPicker.css';

interface AvatarPickerProps {
  /** The stored value; a legacy path selects its id. */
  value: string | null;
  onSelect(id: string | null): void;
  /** Clicking the selected avatar again clears the choice (the create dialog); Enter or Space on it keeps it. */
  allowNone?: boolean;
  /** With nothing chosen, the picker opens on the gender's group. */
  gender?: string | null;
  /** Smaller avatars and fewer rows in view, for a dialog that must keep its buttons in view. */
  compact?: boolean;
}

/** How many choices the grid's first row holds, as laid out now. */
function columnsOf(buttons: HTMLElement[]): number {
  const top = buttons[0]?.offsetTop ?? 0;
  const inFirstRow = buttons.findIndex((b) => b.offsetTop !== top);
  return inFirstRow > 0 ? inFirstRow : buttons.length;
}

/**
 * The avatar set by category, starting on the chosen avatar's category (or the gender's). The grid
 * scrolls and is one tab stop: the arrow keys, Home and End move between the avatars, Enter
 * or Space chooses.
 */
export function AvatarPicker({ value, onSelect, allowNone = false, gender = null, compact = false }: AvatarPickerProps) {
  const { t } = useTranslation();
  const selected = resolveAvatarId(value);
  const [category, setCategory] = useState<AvatarCategory>(
    () => AVATAR_CATEGORIES.find((c) => avatarsOf(c).some((o) => o.id === selected)) ?? avatarCategoryFor(gender),
  );
  const [focused, setFocused] = useState<string | null>(null);
  const grid = useRef<HTMLDivElement>(null);
  const options = avatarsOf(category);
  const tabStop = [focused, selected].find((id) => options.some((o) => o.id === id)) ?? options[0]?.id;

  // Open with the chosen avatar in view; only the grid scrolls, never the page around it.
  useLayoutEffect(() => {
    const box = grid.current;
    const chosen = box?.querySelector<HTMLElement>('.avatar-choice.selected');
    if (box && chosen) box.scrollTop = Math.max(0, chosen.offsetTop - (box.clientHeight - chosen.offsetHeight) / 2);
    else if (box) box.scrollTop = 0;
    // Only when a category opens.
  }, [category]);

  function avatarLabel(option: (typeof options)[number]): string {
    const { kind, number } = avatarNameOf(option);
    return t('profiles.avatar_option', { name: t(`profiles.avatar_name_${kind}`, { number: number ?? 0 }) });
  }

  function move(e: KeyboardEvent<HTMLDivElement>) {
    const buttons = Array.from(grid.current?.querySelectorAll<HTMLButtonElement>('.avatar-choice') ?? []);
    const at = buttons.indexOf(e.target as HTMLButtonElement);
    if (at < 0) return;
    const columns = columnsOf(buttons);
    const target: Record<string, number> = {
      ArrowRight: at + 1,
      ArrowLeft: at - 1,
      ArrowDown: at + columns,
      ArrowUp: at - columns,
      Home: 0,
      End: buttons.length - 1,
    };
    if (!(e.key in target) || e.altKey || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    e.stopPropagation();
    const next = buttons[target[e.key]!];
    if (!next) return;
    next.focus();
    setFocused(options[buttons.indexOf(next)]!.id);
  }

  return (
    <div className={compact ? 'avatar-picker avatar-picker-compact' : 'avatar-picker'}>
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
      <div className="avatar-grid" ref={grid} role="group" aria-label={t(`profiles.avatar_category_${category}`)} onKeyDown={move}>
        {options.map((option) => (
          <button
            key={option.id}
            type="button"
            className={option.id === selected ? 'avatar-choice selected' : 'avatar-choice'}
            aria-pressed={option.id === selected}
            aria-label={avatarLabel(option)}
            tabIndex={option.id === tabStop ? 0 : -1}
            onFocus={() => setFocused(option.id)}
            // A click from the keyboard (Enter, Space) has no mouse press: it never clears.
            onClick={(e) => onSelect(allowNone && option.id === selected && e.detail > 0 ? null : option.id)}
          >
            <AvatarImage option={option} className="avatar-choice-image" />
          </button>
        ))}
      </div>
    </div>
  );
}
