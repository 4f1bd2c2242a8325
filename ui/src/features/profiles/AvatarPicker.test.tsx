import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { initI18n } from '../../i18n';
import { AvatarPicker } from './AvatarPicker';

// Looked up by the drawn avatar directly: role queries over 41 drawn avatars are slow in a DOM without layout.
const choice = (id: string) => {
  const found = document.querySelector(`.avatar-grid svg[data-avatar="${id}"]`)?.closest('button');
  if (!found) throw new Error(`no avatar ${id}`);
  return found;
};
const choices = () => Array.from(document.querySelectorAll<HTMLButtonElement>('.avatar-grid button'));

/** The grid as a browser lays it out: five avatars to a row, 56 px apart. */
function fiveToARow() {
  vi.spyOn(HTMLElement.prototype, 'offsetTop', 'get').mockImplementation(function (this: HTMLElement) {
    if (!this.classList.contains('avatar-choice')) return 0;
    return Math.floor(Array.from(this.parentElement!.children).indexOf(this) / 5) * 56;
  });
}

// Nothing here is timed; a busy machine only makes it slower.
vi.setConfig({ testTimeout: 20_000 });

afterEach(() => {
  vi.restoreAllMocks();
});

describe('avatar picker', () => {
  it('opens on the stored avatar and moves through a category with the keyboard', async () => {
    fiveToARow();
    const user = userEvent.setup();
    const onSelect = vi.fn();
    render(<AvatarPicker value="/avatars/female/woman_12.png" onSelect={onSelect} />);

    expect(screen.getByRole('button', { name: 'Weiblich' }).getAttribute('aria-pressed')).toBe('true');
    expect(choices()).toHaveLength(40);
    expect(choice('woman_12').getAttribute('aria-pressed')).toBe('true');
    // The whole grid is one tab stop, on the chosen avatar.
    expect(choices().filter((b) => b.tabIndex === 0)).toEqual([choice('woman_12')]);

    screen.getByRole('button', { name: 'Sonstige' }).focus();
    await user.tab();
    expect(document.activeElement).toBe(choice('woman_12'));

    // Index 12 is row 2, column 2 of five; keys move along the row, across rows and to the ends.
    for (const [key, id] of [
      ['{ArrowRight}', 'woman_13'],
      ['{ArrowDown}', 'woman_18'],
      ['{ArrowLeft}', 'woman_17'],
      ['{ArrowUp}', 'woman_12'],
      ['{End}', 'woman_39'],
      ['{ArrowRight}', 'woman_39'],
      ['{ArrowDown}', 'woman_39'],
      ['{Home}', 'woman_default'],
      ['{ArrowLeft}', 'woman_default'],
      ['{ArrowUp}', 'woman_default'],
      ['{ArrowDown}', 'woman_5'],
    ] as const) {
      await user.keyboard(key);
      expect(document.activeElement, key).toBe(choice(id));
    }
    expect(choices().filter((b) => b.tabIndex === 0)).toEqual([choice('woman_5')]);

    await user.tab();
    expect(document.activeElement?.closest('.avatar-grid')).toBeNull();
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(choice('woman_5'));

    await user.keyboard('{Enter}');
    expect(onSelect).toHaveBeenLastCalledWith('woman_5');
  });

  it.each([
    ['Männlich', 41, 'man_default', 'man_40'],
    ['Weiblich', 40, 'woman_default', 'woman_39'],
    ['Kinder', 12, 'man_child_1', 'woman_child_6'],
    ['Sonstige', 4, 'other_1', 'other_4'],
  ])('offers %s with %i avatars from %s to %s', async (tab, count, first, last) => {
    const user = userEvent.setup();
    render(<AvatarPicker value={null} onSelect={() => {}} />);
    expect(screen.getByRole('button', { name: 'Männlich' }).getAttribute('aria-pressed')).toBe('true');

    await user.click(screen.getByRole('button', { name: tab }));
    const all = choices();
    expect(all).toHaveLength(count);
    expect(all[0]).toBe(choice(first));
    expect(all.at(-1)).toBe(choice(last));
    // Nothing chosen: the first avatar is the way into the grid.
    expect(all.filter((b) => b.tabIndex === 0)).toEqual([choice(first)]);
  });

  it('chooses with a click and, where allowed, clears the choice by choosing it again', async () => {
    const user = userEvent.setup();
    const onSelect = vi.fn();
    const { rerender } = render(<AvatarPicker value="man_child_4" onSelect={onSelect} allowNone />);
    expect(screen.getByRole('button', { name: 'Kinder' }).getAttribute('aria-pressed')).toBe('true');

    await user.click(choice('woman_child_6'));
    expect(onSelect).toHaveBeenLastCalledWith('woman_child_6');
    rerender(<AvatarPicker value="woman_child_6" onSelect={onSelect} allowNone />);
    await user.click(choice('woman_child_6'));
    expect(onSelect).toHaveBeenLastCalledWith(null);

    rerender(<AvatarPicker value="woman_child_6" onSelect={onSelect} />);
    await user.click(choice('woman_child_6'));
    expect(onSelect).toHaveBeenLastCalledWith('woman_child_6');
  });

  it('keeps the chosen avatar when Enter or Space chooses it again, also where a click clears it', async () => {
    const user = userEvent.setup();
    const onSelect = vi.fn();
    render(<AvatarPicker value="woman_3" onSelect={onSelect} allowNone />);
    choice('woman_3').focus();
    await user.keyboard('{Enter}');
    expect(onSelect).toHaveBeenLastCalledWith('woman_3');
    await user.keyboard(' ');
    expect(onSelect).toHaveBeenLastCalledWith('woman_3');
    expect(onSelect).not.toHaveBeenCalledWith(null);
  });

  it.each([
    // [gender, the group it opens on with nothing chosen]
    ['female', 'Weiblich'],
    ['male', 'Männlich'],
    ['diverse', 'Sonstige'],
    ['not_given', 'Männlich'],
    [null, 'Männlich'],
  ])('with nothing chosen, gender %s opens on %s; a chosen avatar wins', (gender, group) => {
    const { unmount } = render(<AvatarPicker value={null} gender={gender} onSelect={() => {}} />);
    expect(screen.getByRole('button', { name: group }).getAttribute('aria-pressed')).toBe('true');
    unmount();
    render(<AvatarPicker value="man_child_2" gender={gender} onSelect={() => {}} />);
    expect(screen.getByRole('button', { name: 'Kinder' }).getAttribute('aria-pressed')).toBe('true');
  });

  it.each([
    // [language, group, avatar, its name for a screen reader]
    ['de', 'Weiblich', 'woman_default', 'Avatar Frau 1'],
    ['de', 'Weiblich', 'woman_12', 'Avatar Frau 13'],
    ['de', 'Männlich', 'man_40', 'Avatar Mann 41'],
    ['de', 'Kinder', 'man_child_2', 'Avatar Junge 2'],
    ['de', 'Kinder', 'woman_child_1', 'Avatar Mädchen 1'],
    ['de', 'Sonstige', 'other_1', 'Avatar Katze'],
    ['de', 'Sonstige', 'other_4', 'Avatar Eule'],
    ['en', 'Female', 'woman_12', 'Avatar Woman 13'],
    ['en', 'Children', 'woman_child_1', 'Avatar Girl 1'],
    ['en', 'Other', 'other_2', 'Avatar Bear'],
  ] as const)('names avatars in the interface language (%s): %s %s is "%s"', async (language, group, id, name) => {
    initI18n(language);
    const user = userEvent.setup();
    render(<AvatarPicker value={null} onSelect={() => {}} />);
    await user.click(screen.getByRole('button', { name: group }));
    expect(choice(id).getAttribute('aria-label')).toBe(name);
  });
});
