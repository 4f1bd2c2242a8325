// Writes a session's protocol in the running desktop window with real input, over the web
// engine's remote-debugging port: node --experimental-websocket protocol_editor.mjs PORT TEXT SCREENSHOT
// The window shows the session's protocol tab. Types TEXT, waits until the editor says it is
// saved, reloads the page and finds TEXT again, then selects the block and presses Ctrl+C.
// Prints "saved, reloaded, copied" when all went through and the page raised no error, then
// writes a screenshot.
import { openAppPage, waitInPage } from './cdp_page.mjs';

const [port, text, screenshot] = process.argv.slice(2);

const page = await openAppPage(port);
const errors = [];
page.on('Runtime.exceptionThrown', (e) => errors.push(e.exceptionDetails?.exception?.description ?? e.exceptionDetails?.text));
page.on('Runtime.consoleAPICalled', (e) => {
  if (e.type === 'error') errors.push(e.args.map((a) => a.value ?? a.description).join(' '));
});
await page.send('Runtime.enable');
await page.send('Page.enable');

const editorText = `document.querySelector('.rte-frame .ProseMirror')?.textContent ?? ''`;

// The first block's text line, once the editor can be written in.
async function firstLine() {
  return page.evaluate(`(async () => {
    ${waitInPage}
    const block = await wait(() => document.querySelector('.rte-frame .ProseMirror[contenteditable="true"] .bn-inline-content'), 'the editor');
    block.scrollIntoView({ block: 'center' });
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const r = block.getBoundingClientRect();
    return { x: r.x + 4, y: r.y + r.height / 2 };
  })()`);
}

const click = async (at) => {
  for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
    await page.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
  }
};
const withCtrl = async (key, code, keyCode, commands) => {
  await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', modifiers: 2, key, code, windowsVirtualKeyCode: keyCode, commands });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', modifiers: 2, key, code, windowsVirtualKeyCode: keyCode });
};

try {
  await click(await firstLine());
  await page.send('Input.insertText', { text });
  await page.evaluate(`(async () => {
    ${waitInPage}
    await wait(() => ${editorText}.includes(${JSON.stringify(text)}), 'the typed text');
    await wait(() => document.querySelector('.content-editor-state')?.textContent === 'Gespeichert', 'the saved state');
  })()`);

  await page.send('Page.reload');
  await firstLine();
  await page.evaluate(`(async () => {
    ${waitInPage}
    await wait(() => ${editorText}.includes(${JSON.stringify(text)}), 'the text after reloading');
    window.__copies = 0;
    document.addEventListener('copy', () => { window.__copies += 1; }, true);
  })()`);

  await click(await firstLine());
  await withCtrl('a', 'KeyA', 65, ['selectAll']);
  await withCtrl('c', 'KeyC', 67, ['copy']);
  await page.evaluate(`(async () => {
    ${waitInPage}
    await wait(() => window.__copies > 0, 'a copy');
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  })()`);
  await page.screenshot(screenshot);
  console.log(errors.length === 0 ? 'saved, reloaded, copied' : `page errors: ${errors.join(' | ').slice(0, 500)}`);
} catch (e) {
  console.log(`${String(e.message ?? e).slice(0, 400)}${errors.length ? ` | page errors: ${errors.join(' | ').slice(0, 300)}` : ''}`);
} finally {
  page.close();
}
