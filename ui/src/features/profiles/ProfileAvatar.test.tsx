import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useFeatureTogglesStore } from '../../core/settings/featureToggles';
import { ProfileAvatar } from './ProfileAvatar';

const drawn = (container: HTMLElement) => container.querySelector('svg')?.getAttribute('data-avatar');

describe('profile avatar', () => {
  it.each([
    // [stored avatar, gender, what is drawn]
    [null, 'female', 'woman_default'],
    [null, 'male', 'man_default'],
    [null, 'diverse', 'neutral'],
    [null, 'not_given', 'neutral'],
    [null, null, 'neutral'],
    ['not-an-avatar', 'female', 'woman_default'],
    ['man_7', 'female', 'man_7'],
    ['/avatars/other/other_2.png', 'male', 'other_2'],
  ])('stored %j with gender %j draws %s', (avatarPath, gender, id) => {
    const { container } = render(<ProfileAvatar avatarPath={avatarPath} gender={gender} />);
    expect(drawn(container)).toBe(id);
  });

  it('draws the neutral symbol for everyone while avatars are switched off', () => {
    useFeatureTogglesStore.setState({ profileAvatarsEnabled: false });
    const { container } = render(<ProfileAvatar avatarPath="woman_3" gender="female" />);
    expect(drawn(container)).toBe('neutral');
  });
});
