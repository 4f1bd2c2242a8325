import { describe, expect, it } from 'vitest';
import { focusContentZone, focusNavZone, focusTabsZone } from './focusZones';

function page(html: string): HTMLElement {
  const root = document.createElement('div');
  root.innerHTML = html;
  document.body.append(root);
  return root;
}

describe('focus zones', () => {
  it('focus the roving item, else the first focusable, else the zone itself', () => {
    const root = page(`
      <nav data-focus-zone="nav"><a href="/a" tabindex="-1">A</a><a href="/b" tabindex="0">B</a></nav>
      <div data-focus-zone="list"><button disabled>x</button><input aria-label="search"></div>
      <main id="app-main-content" tabindex="-1"><div role="tablist" tabindex="-1"></div></main>`);
    expect(focusNavZone(root)).toBe(true);
    expect(document.activeElement?.textContent).toBe('B');
    expect(focusContentZone(root)).toBe(true);
    expect(document.activeElement?.getAttribute('aria-label')).toBe('search');
    expect(focusTabsZone(root)).toBe(true);
    expect(document.activeElement?.getAttribute('role')).toBe('tablist');
    root.remove();
  });

  it('the content zone falls back to the main region; a missing zone reports false', () => {
    const root = page(`<main id="app-main-content" tabindex="-1"><p>Nichts</p></main>`);
    expect(focusContentZone(root)).toBe(true);
    expect(document.activeElement?.id).toBe('app-main-content');
    expect([focusNavZone(root), focusTabsZone(root)]).toEqual([false, false]);
    root.remove();
  });
});
