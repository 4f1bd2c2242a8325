import { describe, expect, it } from 'vitest';
import { TOKEN_KEY, takeToken } from './token';

describe('takeToken', () => {
  it('moves the token from the address into session storage and keeps the rest of the address', () => {
    window.history.replaceState(null, '', '/profiles/12?token=s3cr3t&tab=notes#top');
    expect(takeToken()).toBe('s3cr3t');
    expect(window.location.pathname + window.location.search + window.location.hash).toBe('/profiles/12?tab=notes#top');
    expect(window.location.href).not.toContain('s3cr3t');
    expect(window.sessionStorage.getItem(TOKEN_KEY)).toBe('s3cr3t');
  });

  it('after a reload without the query, finds the token kept for this tab', () => {
    window.sessionStorage.setItem(TOKEN_KEY, 'kept');
    window.history.replaceState(null, '', '/');
    expect(takeToken()).toBe('kept');
  });

  it('has no token when none was given', () => {
    window.history.replaceState(null, '', '/?token=');
    expect(takeToken()).toBeNull();
    expect(window.location.search).toBe('');
  });
});
