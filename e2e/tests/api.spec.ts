import { expect, test } from './serve';

test.describe('command endpoint', () => {
  test('refuses an unknown command before running anything', async ({ page, serve }) => {
    await page.goto(serve.startUrl);
    await expect(page.getByText('Version 0.8.0')).toBeVisible();
    const answer = await page.evaluate(async () => {
      const token = sessionStorage.getItem('caravell.token');
      const res = await fetch('/api/invoke/nope.nothing', {
        method: 'POST',
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: '{}',
      });
      return res.json();
    });
    expect(answer).toMatchObject({
      ok: false,
      error: { kind: 'ValidationFailure', code: 'UNKNOWN_COMMAND' },
    });
  });

  test('answers only the right token', async ({ request, serve }) => {
    const info = `${serve.origin}/api/invoke/app.info`;
    const unauthorized = { ok: false, error: { kind: 'AuthFailure', code: 'UNAUTHORIZED' } };

    const wrong: Record<string, string>[] = [
      {},
      { Authorization: `Bearer ${serve.token}x` },
      { Authorization: serve.token },
    ];
    for (const headers of wrong) {
      const res = await request.post(info, { headers, data: {} });
      expect(res.status(), JSON.stringify(headers)).toBe(401);
      expect(await res.json()).toMatchObject(unauthorized);
    }
    expect((await request.get(`${serve.origin}/api/events`)).status()).toBe(401);

    const ok = await request.post(info, { headers: { Authorization: `Bearer ${serve.token}` }, data: {} });
    expect(ok.status()).toBe(200);
    expect(await ok.json()).toEqual({ ok: true, value: { name: 'Caravell', version: '0.8.0', channel: 'stable' } });
  });
});
