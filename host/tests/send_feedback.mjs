// Sends feedback with a screenshot through the form in the running desktop window,
// driven over the web engine's remote-debugging port: node --experimental-websocket
// send_feedback.mjs PORT MESSAGE. Prints "sent" once the form says so.
import { openAppPage, waitInPage } from './cdp_page.mjs';

const [port, message] = process.argv.slice(2);

// Clicks and types as a user would; React reads values through the native setter and an input event.
const drive = `(async () => {
  ${waitInPage}
  (await wait(() => document.querySelector('button[aria-label="Feedback geben"]'))).click();
  const text = await wait(() => document.querySelector('#feedback-form textarea'));
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(text, ${JSON.stringify(message)});
  text.dispatchEvent(new Event('input', { bubbles: true }));
  (await wait(() => document.querySelector('#feedback-form input[type=checkbox]'))).click();
  (await wait(() => { const b = document.querySelector('button[form="feedback-form"]'); return b && !b.disabled && b; })).click();
  await wait(() => document.body.textContent.includes('Danke! Ihr Feedback wurde gesendet.'));
  return 'sent';
})()`;

const page = await openAppPage(port);
try {
  console.log(await page.evaluate(drive));
} catch (e) {
  console.log(String(e.message ?? e).slice(0, 500));
} finally {
  page.close();
}
