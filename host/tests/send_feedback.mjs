// Sends feedback with a screenshot through the form in the running desktop window,
// driven over the web engine's remote-debugging port: node --experimental-websocket
// send_feedback.mjs PORT MESSAGE. Prints "sent" once the form says so.
const [port, message] = process.argv.slice(2);

const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const page = targets.find((t) => t.type === 'page' && t.url.startsWith('caravell:'));
if (!page) throw new Error(`no page of the app among ${targets.map((t) => t.url).join(', ')}`);

// Clicks and types as a user would; React reads values through the native setter and an input event.
const drive = `(async () => {
  const wait = async (find) => {
    for (let round = 0; round < 300; round++) {
      const found = find();
      if (found) return found;
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error('not found: ' + find);
  };
  (await wait(() => document.querySelector('button[aria-label="Feedback geben"]'))).click();
  const text = await wait(() => document.querySelector('#feedback-form textarea'));
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(text, ${JSON.stringify(message)});
  text.dispatchEvent(new Event('input', { bubbles: true }));
  (await wait(() => document.querySelector('#feedback-form input[type=checkbox]'))).click();
  (await wait(() => { const b = document.querySelector('button[form="feedback-form"]'); return b && !b.disabled && b; })).click();
  await wait(() => document.body.textContent.includes('Danke! Ihr Feedback wurde gesendet.'));
  return 'sent';
})()`;

const socket = new WebSocket(page.webSocketDebuggerUrl);
await new Promise((resolve, reject) => {
  socket.onopen = resolve;
  socket.onerror = () => reject(new Error('cannot reach the page'));
});
const answer = await new Promise((resolve) => {
  socket.onmessage = (event) => resolve(JSON.parse(event.data));
  socket.send(JSON.stringify({ id: 1, method: 'Runtime.evaluate', params: { expression: drive, awaitPromise: true, returnByValue: true } }));
});
socket.close();
const result = answer.result?.result;
console.log(result?.value ?? JSON.stringify(answer.result?.exceptionDetails ?? answer).slice(0, 500));
