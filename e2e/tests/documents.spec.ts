import fs from 'node:fs';
import path from 'node:path';
import type { Locator, Page } from '@playwright/test';
import { samplePdf, samplePng } from './sampleFiles';
import { expect, test, type Serve } from './serve';
import { invokeCore, logIn, logOutThroughCore } from './session';

/** What the next click on "add files" picks: exactly these files. */
function pickNext(serve: Serve, files: Record<string, Buffer | string>) {
  for (const name of fs.readdirSync(serve.pickDir)) fs.rmSync(path.join(serve.pickDir, name));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(serve.pickDir, name), bytes);
}

const NOTE = 'Grüße aus Wien\n<b>nicht fett</b><script>document.title = "lief"</script>\n';

async function upload(page: Page, list: Locator, count: number) {
  await page.getByRole('button', { name: 'Verschlüsselte Dateien hinzufügen' }).click();
  await expect(list.getByRole('listitem')).toHaveCount(count);
}

test.describe('documents', () => {
  test.afterEach(async ({ request, serve }) => {
    pickNext(serve, {});
    await logOutThroughCore(request, serve);
  });

  test('add a PDF, an image and a text to a client, preview each, delete one inline; a session keeps its own files', async ({ page, request, serve }) => {
    test.setTimeout(120_000);
    await logIn(page, serve);
    const codeName = `Do${Date.now().toString(36).slice(-4)}`;
    const client = await invokeCore<{ id: string }>(request, serve, 'profiles.createProfile', {
      firstName: 'Dora',
      lastName: `Dokument ${codeName}`,
      codeName,
      avatarPath: null,
      isActive: true,
    });
    try {
      await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Klient:innen' }).click();
      await page.getByText(`Dora Dokument ${codeName}`).first().click();
      await page.getByRole('tab', { name: 'Dokumente' }).click();
      await expect(page.getByText('Noch keine Dateien hochgeladen.')).toBeVisible();

      pickNext(serve, { 'Befund.pdf': samplePdf('Befund Caravell'), 'Punkte.png': samplePng(40, 30, [200, 30, 30]), 'notiz.txt': NOTE });
      const list = page.getByRole('list', { name: 'Dateien' });
      await upload(page, list, 3);
      await expect(page.getByText('3 Dateien hinzugefügt.')).toBeVisible();
      await expect(list).toContainText('Befund.pdf');
      // The desktop-only actions are not offered in a browser tab.
      await expect(list.getByRole('button', { name: /im Standardprogramm öffnen/ })).toHaveCount(0);
      if (process.env.CARAVELL_E2E_SCREENSHOTS) await page.screenshot({ path: `${process.env.CARAVELL_E2E_SCREENSHOTS}/documents-1200.png` });

      // The image comes from a short-lived address that is gone once the dialog closes.
      await page.getByRole('button', { name: 'Vorschau von Punkte.png' }).click();
      const imageDialog = page.getByRole('dialog', { name: 'Punkte.png' });
      const image = imageDialog.getByRole('img', { name: 'Punkte.png' });
      await expect(image).toBeVisible();
      await expect.poll(() => image.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(40);
      const address = await image.getAttribute('src');
      expect(address).toMatch(/^\/preview\/[0-9a-f]{64}$/);
      const served = await request.get(`${serve.origin}${address}`);
      expect(served.status()).toBe(200);
      expect(served.headers()['content-type']).toBe('image/png');
      expect(served.headers()['cache-control']).toBe('no-store');
      expect(served.headers()['content-security-policy']).toContain('sandbox');
      await page.keyboard.press('Escape');
      await expect(imageDialog).toBeHidden();
      await expect(page.getByRole('button', { name: 'Vorschau von Punkte.png' })).toBeFocused();
      await expect.poll(async () => (await request.get(`${serve.origin}${address}`)).status()).toBe(404);
      expect((await request.get(`${serve.origin}/preview/${'0123456789abcdef'.repeat(4)}`)).status()).toBe(404);

      // Text, markup included, is shown as text and never runs.
      await page.getByRole('button', { name: 'Vorschau von notiz.txt' }).click();
      const textDialog = page.getByRole('dialog', { name: 'notiz.txt' });
      await expect(textDialog.locator('pre')).toHaveText(NOTE.trimEnd());
      expect(await page.title()).not.toBe('lief');
      await textDialog.getByRole('button', { name: 'Schließen' }).click();
      await expect(textDialog).toBeHidden();

      // The PDF is drawn by pdf.js onto a canvas: the blue bar shows.
      await page.getByRole('button', { name: 'Vorschau von Befund.pdf' }).click();
      const pdfDialog = page.getByRole('dialog', { name: 'Befund.pdf' });
      const canvas = pdfDialog.locator('canvas[data-rendered-page="1"]');
      await expect(canvas).toBeVisible({ timeout: 20_000 });
      const blue = await canvas.evaluate((c: HTMLCanvasElement) => {
        const { data } = c.getContext('2d')!.getImageData(0, 0, c.width, c.height);
        let count = 0;
        for (let i = 0; i < data.length; i += 4) if (data[i + 2]! > 150 && data[i]! < 80) count++;
        return count;
      });
      expect(blue).toBeGreaterThan(100);
      await expect(pdfDialog.getByRole('link', { name: 'Herunterladen' })).toHaveAttribute('download', 'Befund.pdf');
      if (process.env.CARAVELL_E2E_SCREENSHOTS) await page.screenshot({ path: `${process.env.CARAVELL_E2E_SCREENSHOTS}/documents-pdf-1200.png` });
      await page.setViewportSize({ width: 900, height: 600 });
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth > document.documentElement.clientWidth);
      expect(overflow).toBe(false);
      if (process.env.CARAVELL_E2E_SCREENSHOTS) await page.screenshot({ path: `${process.env.CARAVELL_E2E_SCREENSHOTS}/documents-pdf-900.png` });
      await page.keyboard.press('Escape');
      await expect(pdfDialog).toBeHidden();

      // Delete asks inline, in the row, and the focus moves to the next file.
      await page.getByRole('button', { name: 'Befund.pdf löschen' }).click();
      const question = list.getByRole('group', { name: 'Datei endgültig löschen?' });
      await expect(question.getByRole('button', { name: 'Abbrechen' })).toBeFocused();
      await expect(page.getByRole('dialog')).toHaveCount(0);
      if (process.env.CARAVELL_E2E_SCREENSHOTS) await page.screenshot({ path: `${process.env.CARAVELL_E2E_SCREENSHOTS}/documents-900.png` });
      await question.getByRole('button', { name: 'Endgültig löschen' }).click();
      await expect(list.getByRole('listitem')).toHaveCount(2);
      await expect(list).not.toContainText('Befund.pdf');
      await expect(page.getByText('„Befund.pdf“ wurde gelöscht.')).toBeVisible();
      expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.tagName)).toMatch(/^Vorschau von /);
      await page.setViewportSize({ width: 1200, height: 800 });

      // A session of the client has files of its own; the same name gets a number.
      const session = await invokeCore<{ id: string }>(request, serve, 'sessions.create', { profileId: client.id });
      await page.goto(`${serve.origin}/sessions/${session.id}?tab=documents`);
      await expect(page.getByRole('tab', { name: 'Dokumente' })).toHaveAttribute('aria-selected', 'true');
      await expect(page.getByText('Noch keine Dateien hochgeladen.')).toBeVisible();
      pickNext(serve, { 'notiz.txt': 'Sitzungsnotiz' });
      const sessionList = page.getByRole('list', { name: 'Dateien' });
      await upload(page, sessionList, 1);
      await expect(sessionList).toContainText('notiz_2.txt (notiz.txt)');
      // Nothing picked is a cancel: no change, no message.
      pickNext(serve, {});
      await page.getByRole('button', { name: 'Verschlüsselte Dateien hinzufügen' }).click();
      await expect(page.getByRole('button', { name: 'Verschlüsselte Dateien hinzufügen' })).not.toHaveAttribute('aria-disabled', 'true');
      await expect(sessionList.getByRole('listitem')).toHaveCount(1);
      await expect(page.getByRole('alert')).toHaveCount(0);
    } finally {
      await invokeCore(request, serve, 'profiles.deleteProfile', { id: client.id }).catch(() => {});
    }
  });
});
