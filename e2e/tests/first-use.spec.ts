import type { Page } from '@playwright/test';
import { expect, test } from './serve';
import { logIn, logOutThroughCore, openSettings } from './session';

/**
 * Text that falls below 4.5:1 and outlines (field borders, focus rings) below 3:1 against the
 * colour behind them, for the elements the selector finds. Colours are the computed ones.
 */
async function contrastFailures(page: Page, textSelector: string, outlineSelector: string): Promise<string[]> {
  return page.evaluate(
    ({ textSelector, outlineSelector }) => {
      const rgb = (css: string): [number, number, number, number] | null => {
        const m = /rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)/.exec(css);
        return m ? [Number(m[1]), Number(m[2]), Number(m[3]), m[4] === undefined ? 1 : Number(m[4])] : null;
      };
      const luminance = ([r, g, b]: number[]) => {
        const c = [r!, g!, b!].map((v) => {
          const s = v / 255;
          return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * c[0]! + 0.7152 * c[1]! + 0.0722 * c[2]!;
      };
      const ratio = (a: number[], b: number[]) => {
        const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
        return (x! + 0.05) / (y! + 0.05);
      };
      /** The first opaque background from the element up (white at the top). */
      const backgroundOf = (start: Element | null): number[] => {
        for (let el = start; el; el = el.parentElement) {
          const c = rgb(getComputedStyle(el).backgroundColor);
          if (c && c[3] > 0.5) return c;
        }
        return [255, 255, 255];
      };
      const name = (el: Element) => `${el.tagName.toLowerCase()}.${[...el.classList].join('.')} "${(el.textContent ?? '').trim().slice(0, 30)}"`;
      const failures: string[] = [];
      for (const el of document.querySelectorAll(textSelector)) {
        if (!(el as HTMLElement).offsetParent || (el.textContent ?? '').trim() === '') continue;
        const fg = rgb(getComputedStyle(el).color)!;
        const r = ratio(fg, backgroundOf(el));
        if (r < 4.5) failures.push(`text ${name(el)}: ${r.toFixed(2)}`);
      }
      for (const el of document.querySelectorAll(outlineSelector)) {
        if (!(el as HTMLElement).offsetParent) continue;
        const style = getComputedStyle(el);
        const border = rgb(style.borderTopColor)!;
        const r = ratio(border, backgroundOf(el.parentElement));
        if (r < 3) failures.push(`border ${name(el)}: ${r.toFixed(2)}`);
        (el as HTMLElement).focus();
        const focused = getComputedStyle(el);
        // The ring is the outline when there is one, else the border the focus colours.
        const ring = focused.outlineStyle !== 'none' && parseFloat(focused.outlineWidth) > 0 ? focused.outlineColor : focused.borderTopColor;
        const rr = ratio(rgb(ring)!, backgroundOf(el.parentElement));
        if (rr < 3) failures.push(`focus ring ${name(el)}: ${rr.toFixed(2)}`);
      }
      (document.activeElement as HTMLElement | null)?.blur();
      return failures;
    },
    { textSelector, outlineSelector },
  );
}

/**
 * Text with marks above or below the letters (Ä, Ö, Ü, É, ç, ą) whose glyph box does not fit,
 * with a pixel to spare, inside the nearest box that cuts it off (overflow: hidden).
 */
async function clippedDiacritics(page: Page): Promise<string[]> {
  return page.evaluate((ROOM) => {
    const failures: string[] = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent ?? '';
      if (!/[ÄÖÜÉçą]/.test(text)) continue;
      // The box that cuts text off (an ellipsis line, a chip); scrolling panes only move it.
      let clip: Element | null = node.parentElement;
      while (clip && ![getComputedStyle(clip).overflowX, getComputedStyle(clip).overflowY].includes('hidden')) clip = clip.parentElement;
      if (!clip || clip === document.body || clip === document.documentElement) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      const glyphs = range.getBoundingClientRect();
      if (glyphs.height === 0) continue;
      const box = clip.getBoundingClientRect();
      const style = getComputedStyle(clip);
      // Overflow clips at the padding box: inside the borders.
      const top = box.top + parseFloat(style.borderTopWidth);
      const bottom = box.bottom - parseFloat(style.borderBottomWidth);
      // The glyph box is the font's ascent and descent; the dots of Ä or the tail of ą may reach
      // a little beyond it in some fonts, so the clip box must leave a pixel of room each side.
      if (glyphs.top < top + ROOM || glyphs.bottom > bottom - ROOM) {
        failures.push(`"${text.trim()}" in ${clip.tagName.toLowerCase()}.${[...clip.classList].join('.')}: glyphs ${glyphs.top.toFixed(1)}–${glyphs.bottom.toFixed(1)}, clip ${top.toFixed(1)}–${bottom.toFixed(1)}`);
      }
    }
    return failures;
  }, 1);
}

/** The page and every pane that scrolls sideways by accident (the tab row scrolls on purpose). */
async function horizontalOverflow(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const found: string[] = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) found.push(`page: ${root.scrollWidth} > ${root.clientWidth}`);
    for (const el of document.querySelectorAll<HTMLElement>('body *')) {
      if (el.getAttribute('role') === 'tablist') continue;
      const { overflowX } = getComputedStyle(el);
      if ((overflowX === 'auto' || overflowX === 'scroll') && el.scrollWidth > el.clientWidth + 1) {
        found.push(`${el.tagName.toLowerCase()}.${[...el.classList].join('.')}: ${el.scrollWidth} > ${el.clientWidth}`);
      }
    }
    return found;
  });
}

async function createClient(page: Page, first: string, last: string): Promise<void> {
  await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Klient:innen' }).click();
  await page.getByRole('button', { name: '+ Klient:in anlegen' }).click();
  const dialog = page.getByRole('dialog', { name: 'Klient:in anlegen' });
  await dialog.getByLabel('Vorname').fill(first);
  await dialog.getByLabel('Nachname').fill(last);
  await dialog.getByRole('button', { name: 'Klient:in anlegen' }).click();
  await expect(page.getByRole('heading', { name: `${first} ${last}` })).toBeVisible();
}

async function deleteOpenClient(page: Page, fullName: string): Promise<void> {
  await page.getByRole('button', { name: 'Aktionen' }).click();
  await page.getByRole('menuitem', { name: 'Profil löschen' }).click();
  await page.getByRole('alertdialog', { name: `„${fullName}“ löschen?` }).getByRole('button', { name: 'Löschen' }).click();
  await expect(page.getByText('Das Profil wurde gelöscht.')).toBeVisible();
}

const TEXT = [
  '.profile-row-name',
  '.profile-row-code',
  '.profile-row-badge',
  '.profile-badge',
  '.profile-list-title',
  '.profile-tab',
  '.pf-label',
  '.save-state',
  '.settings-entry',
  '.billing-field label',
  '.svc-row-detail',
].join(', ');
const OUTLINES = ['.pf-input', '.profile-search', '.billing-field input', '.select-menu-button'].join(', ');

test.describe('first use: legible, not clipped, fits a narrow window', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('profile list and settings: text 4.5:1, outlines and focus rings 3:1, umlaut dots inside their boxes', async ({ page, serve }) => {
    test.setTimeout(90_000);
    await logIn(page, serve);
    await createClient(page, 'Östen', 'Ühlçą');
    // Inactive, so the badge is in the list and the header too.
    await page.getByRole('button', { name: 'Aktionen' }).click();
    await page.getByRole('menuitem', { name: 'Profil deaktivieren' }).click();
    await expect(page.locator('.profile-header').getByText('Inaktiv', { exact: true })).toBeVisible();
    await page.getByRole('tab', { name: 'Allgemein' }).click();
    await expect(page.getByRole('listbox', { name: 'Klient:innen' }).getByRole('option', { name: /Östen Ühlçą/ })).toBeVisible();

    expect(await clippedDiacritics(page)).toEqual([]);
    expect(await contrastFailures(page, TEXT, OUTLINES)).toEqual([]);

    await openSettings(page, serve, 'Persönliches', 'personal');
    await page.getByLabel('Praxisname').fill('Praxis Ärztezentrum Überfuhr');
    await expect(page.getByText('Gespeichert', { exact: true })).toBeVisible();
    expect(await clippedDiacritics(page)).toEqual([]);
    expect(await contrastFailures(page, TEXT, OUTLINES)).toEqual([]);

    await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Klient:innen' }).click();
    await page.getByRole('listbox', { name: 'Klient:innen' }).getByRole('option', { name: /Östen Ühlçą/ }).click();
    await deleteOpenClient(page, 'Östen Ühlçą');
  });

  test('at 900×600 profiles and services fit: no sideways scrolling, the tabs stay one row, words are not cut', async ({ page, serve }, info) => {
    test.setTimeout(90_000);
    await page.setViewportSize({ width: 900, height: 600 });
    await logIn(page, serve);
    await createClient(page, 'Bartholomäus', 'Schönauer-Zwischenbrücken');
    await page.getByRole('tab', { name: 'Allgemein' }).click();
    await expect(page.getByLabel('Vorname', { exact: true })).toBeVisible();
    expect(await horizontalOverflow(page)).toEqual([]);
    const tabTops = await page.getByRole('tab').evaluateAll((tabs) => new Set(tabs.map((t) => Math.round(t.getBoundingClientRect().top))).size);
    expect(tabTops).toBe(1);
    await page.screenshot({ path: info.outputPath('profiles-900x600.png') });

    await openSettings(page, serve, 'Leistungen', 'services');
    const mains = page.getByRole('list', { name: 'Hauptleistungen' });
    await expect(mains.getByText('Einzeltherapie', { exact: true })).toBeVisible();
    expect(await horizontalOverflow(page)).toEqual([]);
    // The title is one line: it wraps between words only, and this one is a single word.
    const title = mains.getByText('Einzeltherapie', { exact: true });
    const lines = await title.evaluate((el) => {
      const range = document.createRange();
      range.selectNodeContents(el);
      return range.getClientRects().length;
    });
    expect(lines).toBe(1);
    // No price or duration ends in an ellipsis.
    const cut = await mains.locator('.svc-row-detail').evaluateAll((els) => els.filter((el) => el.scrollWidth > el.clientWidth).length);
    expect(cut).toBe(0);
    await page.screenshot({ path: info.outputPath('services-900x600.png'), fullPage: true });

    await page.setViewportSize({ width: 1200, height: 800 });
    await page.screenshot({ path: info.outputPath('services-1200x800.png') });
    await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Klient:innen' }).click();
    await expect(page.getByRole('heading', { name: 'Bartholomäus Schönauer-Zwischenbrücken' })).toBeVisible();
    await page.screenshot({ path: info.outputPath('profiles-1200x800.png') });
    await deleteOpenClient(page, 'Bartholomäus Schönauer-Zwischenbrücken');
  });
});
