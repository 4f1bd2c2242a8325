import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import {
  AVATAR_CATEGORIES,
  AVATAR_OPTIONS,
  AvatarImage,
  avatarFor,
  avatarsOf,
  DEFAULT_AVATAR_ID,
  defaultAvatarIdFor,
  resolveAvatarId,
  type AvatarCategory,
  type AvatarOption,
} from './avatarSet';

const range = (prefix: string, first: number, last: number) => Array.from({ length: last - first + 1 }, (_, i) => `${prefix}${first + i}`);

/** The full id set that stored data uses, per category and in offer order. */
const EXPECTED: [AvatarCategory, string, string[]][] = [
  ['male', 'male', ['man_default', ...range('man_', 1, 40)]],
  ['female', 'female', ['woman_default', ...range('woman_', 1, 39)]],
  ['children', 'child', [...range('man_child_', 1, 6), ...range('woman_child_', 1, 6)]],
  ['other', 'other', range('other_', 1, 4)],
];

/** What an avatar draws, without the attribute that names it. */
const drawing = (option: AvatarOption) =>
  renderToStaticMarkup(createElement(AvatarImage, { option })).replace(/ data-avatar="[^"]*"/, '');

describe('avatar set', () => {
  it('offers the categories in order with every stored id', () => {
    expect(AVATAR_CATEGORIES).toEqual(EXPECTED.map(([category]) => category));
    expect(EXPECTED.map(([, , ids]) => ids.length)).toEqual([41, 40, 12, 4]);
    for (const [category, , ids] of EXPECTED) expect(avatarsOf(category).map((o) => o.id)).toEqual(ids);
    expect(AVATAR_OPTIONS).toHaveLength(97);
    expect(DEFAULT_AVATAR_ID).toBe('man_default');
  });

  it('resolves every id and its legacy image path to that id', () => {
    for (const [, folder, ids] of EXPECTED) {
      for (const id of ids) {
        const path = `/avatars/${folder}/${id}.png`;
        expect(resolveAvatarId(id)).toBe(id);
        expect(resolveAvatarId(path)).toBe(id);
        expect(avatarFor(id).id).toBe(id);
        expect(avatarFor(path).id).toBe(id);
        expect(avatarFor(id).imagePath).toBe(path);
      }
    }
  });

  it.each([
    // [stored, resolveAvatarId, what is drawn]
    [null, null, DEFAULT_AVATAR_ID],
    [undefined, null, DEFAULT_AVATAR_ID],
    ['', null, DEFAULT_AVATAR_ID],
    ['woman_12', 'woman_12', 'woman_12'],
    ['/avatars/female/woman_12.png', 'woman_12', 'woman_12'],
    ['/avatars/child/woman_child_6.png', 'woman_child_6', 'woman_child_6'],
    ['/avatars/child/man_child_1.png', 'man_child_1', 'man_child_1'],
    ['/avatars/male/man_default.png', 'man_default', 'man_default'],
    ['/avatars/male/man_40.png', 'man_40', 'man_40'],
    ['/avatars/other/other_4.png', 'other_4', 'other_4'],
    ['woman_40', null, DEFAULT_AVATAR_ID],
    ['man_41', null, DEFAULT_AVATAR_ID],
    ['woman_child_7', null, DEFAULT_AVATAR_ID],
    ['other_5', null, DEFAULT_AVATAR_ID],
    ['/avatars/female/woman_40.png', null, DEFAULT_AVATAR_ID],
    ['/avatars/male/man_41.png', null, DEFAULT_AVATAR_ID],
    // A known id under the wrong folder or in another form is not that avatar's path.
    ['/avatars/male/woman_3.png', null, DEFAULT_AVATAR_ID],
    ['/avatars/children/man_child_1.png', null, DEFAULT_AVATAR_ID],
    ['/avatars/female/woman_3.jpg', null, DEFAULT_AVATAR_ID],
    ['/avatars/female/woman_3', null, DEFAULT_AVATAR_ID],
    ['/avatars/woman_3', null, DEFAULT_AVATAR_ID],
    ['/avatars/../../etc/passwd', null, DEFAULT_AVATAR_ID],
    ['avatars/female/woman_3.png', null, DEFAULT_AVATAR_ID],
    ['Woman_3', null, DEFAULT_AVATAR_ID],
    [' woman_3', null, DEFAULT_AVATAR_ID],
  ])('stored %j resolves to %j and draws %s', (stored, id, drawn) => {
    expect(resolveAvatarId(stored)).toBe(id);
    expect(avatarFor(stored).id).toBe(drawn);
  });

  it('draws every avatar of a category differently, and neighbours on different backgrounds', () => {
    for (const category of AVATAR_CATEGORIES) {
      const options = avatarsOf(category);
      const seen = new Map<string, string>();
      for (const option of options) {
        const svg = drawing(option);
        expect(seen.get(svg), `${option.id} looks like ${seen.get(svg)}`).toBeUndefined();
        seen.set(svg, option.id);
      }
      options.slice(1).forEach((option, i) => {
        expect(option.look.bg, `${options[i]!.id} and ${option.id}`).not.toBe(options[i]!.look.bg);
      });
    }
  });

  it('keeps children drawn at child size, adults not, and "other" as the four animals', () => {
    for (const option of AVATAR_OPTIONS) {
      if (option.category === 'other') {
        expect(option.look.kind).toBe('animal');
        continue;
      }
      const look = option.look.kind === 'person' ? option.look : null;
      expect(look, option.id).not.toBeNull();
      expect(Boolean(look!.child), option.id).toBe(option.category === 'children');
      if (option.category !== 'male') expect(look!.beard, option.id).toBeUndefined();
    }
    expect(avatarsOf('other').map((o) => (o.look.kind === 'animal' ? o.look.animal : null))).toEqual(['cat', 'bear', 'rabbit', 'owl']);
  });

  it.each([
    // [gender, the avatar drawn when none was chosen; null is the neutral symbol]
    ['female', 'woman_default'],
    ['male', 'man_default'],
    ['diverse', null],
    ['not_given', null],
    [null, null],
    [undefined, null],
    ['', null],
    ['Female', null],
  ])('without a chosen avatar, gender %j draws %j', (gender, id) => {
    expect(defaultAvatarIdFor(gender)).toBe(id);
  });
});
