import { describe, expect, it } from 'vitest';
import { AVATAR_CATEGORIES, AVATAR_OPTIONS, avatarFor, avatarsOf, DEFAULT_AVATAR_ID, resolveAvatarId } from './avatarSet';

describe('avatar set', () => {
  it.each([
    [null, null],
    ['', null],
    ['woman_3', 'woman_3'],
    ['/avatars/female/woman_3.png', 'woman_3'],
    ['/avatars/male/man_default.png', 'man_default'],
    ['/avatars/female/woman_33.png', null],
    ['woman_99', null],
    ['/avatars/../../etc/passwd', null],
  ])('stored %j resolves to %j', (stored, id) => {
    expect(resolveAvatarId(stored)).toBe(id);
  });

  it('draws the default for what it does not know, and every category has avatars with unique ids', () => {
    expect(avatarFor('woman_99').id).toBe(DEFAULT_AVATAR_ID);
    expect(avatarFor(null).id).toBe(DEFAULT_AVATAR_ID);
    expect(new Set(AVATAR_OPTIONS.map((o) => o.id)).size).toBe(AVATAR_OPTIONS.length);
    for (const category of AVATAR_CATEGORIES) expect(avatarsOf(category).length).toBeGreaterThan(0);
  });
});
