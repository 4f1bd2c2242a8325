import { describe, expect, it } from 'vitest';
import { routePattern } from './pageTracing';

const state = (...paths: (string | undefined)[]) =>
  ({ matches: paths.map((path) => ({ route: { path } })) }) as unknown as Parameters<typeof routePattern>[0];

describe('route pattern of a trace', () => {
  it.each([
    { paths: [undefined, '/', 'profiles', ':profileId'], pattern: '/profiles/:profileId' },
    { paths: [undefined, '/', 'settings', 'personal'], pattern: '/settings/personal' },
    { paths: [undefined, '/', 'profiles/'], pattern: '/profiles' },
    { paths: [undefined, '/'], pattern: '/' },
    { paths: [], pattern: '/' },
  ])('$pattern, never the ids of the address', ({ paths, pattern }) => {
    expect(routePattern(state(...paths))).toBe(pattern);
  });
});
