// The running desktop window's page over the web engine's remote-debugging port, for the
// desktop tests: commands, evaluation in the page, page events and screenshots.
import { writeFileSync } from 'node:fs';

// Runs in the page: waits up to 30 s for `find` to return something and returns it.
export const waitInPage = `
  const wait = async (find, what) => {
    for (let round = 0; round < 300; round++) {
      const found = await find();
      if (found) return found;
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error('not found: ' + (what ?? find) + ' on ' + location.href);
  };
`;

export async function openAppPage(port) {
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const page = targets.find((t) => t.type === 'page' && t.url.startsWith('caravell:'));
  if (!page) throw new Error(`no page of the app among ${targets.map((t) => t.url).join(', ')}`);

  const socket = new WebSocket(page.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error('cannot reach the page'));
  });
  let lastId = 0;
  const waiting = new Map();
  const listeners = new Map();
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.id === undefined) {
      for (const listener of listeners.get(message.method) ?? []) listener(message.params);
      return;
    }
    waiting.get(message.id)?.(message);
    waiting.delete(message.id);
  };

  async function send(method, params = {}) {
    const id = ++lastId;
    const answer = await new Promise((resolve) => {
      waiting.set(id, resolve);
      socket.send(JSON.stringify({ id, method, params }));
    });
    if (answer.error) throw new Error(`${method}: ${JSON.stringify(answer.error)}`);
    return answer.result;
  }

  return {
    send,
    /** The value of an expression (awaited); a thrown error becomes this call's error. */
    async evaluate(expression) {
      const result = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (result.exceptionDetails) throw new Error(JSON.stringify(result.exceptionDetails).slice(0, 500));
      return result.result.value;
    },
    on(method, listener) {
      listeners.set(method, [...(listeners.get(method) ?? []), listener]);
    },
    async screenshot(path) {
      const { data } = await send('Page.captureScreenshot', { format: 'png' });
      writeFileSync(path, Buffer.from(data, 'base64'));
    },
    close: () => socket.close(),
  };
}
