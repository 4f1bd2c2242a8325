import { expect, test } from './serve';

test.describe('opening outside addresses', () => {
  test('app.openUrl reaches the page as an event and opens a new tab', async ({ page, context, serve }) => {
    // The core drops events nobody listens to: wait until the page's stream is open.
    const streaming = page.waitForResponse((r) => r.url().endsWith('/api/events') && r.ok());
    await page.goto(serve.startUrl);
    await streaming;
    // A loopback address stands in for an outside one: the test machine has no other network.
    const target = `${serve.origin}/opened-from-core?x=1`;
    const [tab] = await Promise.all([
      context.waitForEvent('page'),
      page.evaluate(async (url) => {
        const res = await fetch('/api/invoke/app.openUrl', {
          method: 'POST',
          headers: {
            Authorization: `Bearer ${sessionStorage.getItem('caravell.token')}`,
            'Content-Type': 'application/json',
          },
          body: JSON.stringify({ url }),
        });
        return res.json();
      }, target),
    ]);
    expect(tab.url()).toBe(target);
  });
});
