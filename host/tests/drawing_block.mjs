// Draws in a protocol of the running desktop window with real input, over the web engine's
// remote-debugging port: node --experimental-websocket drawing_block.mjs PORT SCREENSHOT
// The window shows a session's protocol tab. Types "/zeich" in a new line, takes the
// "Zeichnung" entry, draws one stroke with the mouse, waits until the editor has saved it,
// reloads the page and finds the stroke again. Prints "drawn, saved, reloaded" when all went
// through and the page raised no error, then writes a screenshot; with a second path, also one
// of the drawing in full screen, which Escape then closes with the stroke kept.
import { openAppPage, waitInPage } from './cdp_page.mjs';

const [port, screenshot, fullscreenShot] = process.argv.slice(2);

const page = await openAppPage(port);
const errors = [];
page.on('Runtime.exceptionThrown', (e) => errors.push(e.exceptionDetails?.exception?.description ?? e.exceptionDetails?.text));
page.on('Runtime.consoleAPICalled', (e) => {
  if (e.type === 'error') errors.push(e.args.map((a) => a.value ?? a.description).join(' '));
});
await page.send('Runtime.enable');
await page.send('Page.enable');

const mouse = (type, at, extra = {}) => page.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', ...extra });
async function click(at) {
  await mouse('mouseMoved', at, { buttons: 0 });
  await mouse('mousePressed', at, { buttons: 1, clickCount: 1 });
  await mouse('mouseReleased', at, { buttons: 0, clickCount: 1 });
}
async function key(key, code, keyCode, text) {
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode, text });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode });
}
async function type(text) {
  for (const ch of text) {
    const upper = ch.toUpperCase();
    const code = ch === '/' ? 'Slash' : `Key${upper}`;
    await key(ch, code, ch === '/' ? 191 : upper.charCodeAt(0), ch);
  }
}

// The last block's text line once the editor can be written in.
const lastLine = () =>
  page.evaluate(`(async () => {
    ${waitInPage}
    await wait(() => document.querySelector('.rte-frame .ProseMirror[contenteditable="true"] .bn-inline-content'), 'the editor');
    const lines = [...document.querySelectorAll('.rte-frame .ProseMirror .bn-inline-content')];
    const line = lines[lines.length - 1];
    line.scrollIntoView({ block: 'center' });
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const r = line.getBoundingClientRect();
    return { x: r.x + r.width - 4, y: r.y + r.height / 2 };
  })()`);

// The drawing's canvas, scrolled into view; with the number of strokes it shows.
const canvas = () =>
  page.evaluate(`(async () => {
    ${waitInPage}
    const svg = await wait(() => document.querySelector('.rte-frame .drawing-canvas'), 'the drawing');
    svg.scrollIntoView({ block: 'center' });
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const r = svg.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, strokes: svg.querySelectorAll('path').length };
  })()`);

try {
  await click(await lastLine());
  await key('Enter', 'Enter', 13, '\r');
  await type('/zeich');
  await page.evaluate(`(async () => {
    ${waitInPage}
    await wait(() => [...document.querySelectorAll('.bn-suggestion-menu-item')].some((e) => e.textContent.includes('Zeichnung')), 'the slash entry');
  })()`);
  await key('Enter', 'Enter', 13, '\r');
  await canvas();

  // The new block is saved first, so the save seen after the stroke is the stroke's.
  await page.evaluate(`(async () => {
    ${waitInPage}
    await wait(() => document.querySelector('.content-editor-state')?.textContent === 'Gespeichert', 'the new block saved');
  })()`);

  const box = await canvas();
  const from = { x: box.x + box.width * 0.2, y: box.y + box.height * 0.5 };
  await mouse('mouseMoved', from, { buttons: 0 });
  await mouse('mousePressed', from, { buttons: 1, clickCount: 1 });
  for (let step = 1; step <= 20; step++) {
    await mouse('mouseMoved', { x: from.x + step * 15, y: from.y + Math.sin(step / 3) * 40 }, { buttons: 1 });
  }
  await mouse('mouseReleased', { x: from.x + 300, y: from.y + Math.sin(20 / 3) * 40 }, { buttons: 0, clickCount: 1 });

  // Every text of the save notice from the release on: a save starts, then it has saved.
  await page.evaluate(`(async () => {
    ${waitInPage}
    const states = [];
    const note = () => document.querySelector('.content-editor-state')?.textContent ?? '';
    new MutationObserver(() => states.push(note())).observe(document.body, { subtree: true, childList: true, characterData: true });
    await wait(() => document.querySelectorAll('.rte-frame .drawing-canvas path').length === 1, 'the stroke');
    await wait(() => {
      const saving = states.findIndex((s) => s.startsWith('Wird gespeichert'));
      return saving !== -1 && states.slice(saving).includes('Gespeichert');
    }, 'the stroke saved');
  })()`);

  await page.send('Page.reload');
  const again = await canvas();
  if (again.strokes !== 1) throw new Error(`after reloading the drawing shows ${again.strokes} strokes`);
  await page.screenshot(screenshot);
  if (fullscreenShot) {
    const open = await page.evaluate(`(() => {
      const r = document.querySelector('.rte-frame button[aria-label="Vollbild"]').getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    })()`);
    await click(open);
    await page.evaluate(`(async () => {
      ${waitInPage}
      await wait(() => document.querySelectorAll('.drawing-fullscreen .drawing-canvas path').length === 1, 'the full-screen drawing');
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    })()`);
    await page.screenshot(fullscreenShot);
    await key('Escape', 'Escape', 27);
    await page.evaluate(`(async () => {
      ${waitInPage}
      await wait(() => !document.querySelector('.drawing-fullscreen') && document.querySelectorAll('.rte-frame .drawing-canvas path').length === 1, 'the drawing after Escape');
    })()`);
  }
  console.log(errors.length === 0 ? 'drawn, saved, reloaded' : `page errors: ${errors.join(' | ').slice(0, 500)}`);
} catch (e) {
  console.log(`${String(e.message ?? e).slice(0, 400)}${errors.length ? ` | page errors: ${errors.join(' | ').slice(0, 300)}` : ''}`);
} finally {
  page.close();
}
