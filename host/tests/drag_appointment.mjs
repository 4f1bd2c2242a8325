// Drags one appointment of the running desktop window's calendar one day on with real
// mouse events, over the web engine's remote-debugging port:
// node --experimental-websocket drag_appointment.mjs PORT SUBJECT DAY SCREENSHOT
// DAY is the appointment's "YYYY-MM-DD". Prints "moved" once the box sits in the next
// day's column and none is left in the old one, then writes a screenshot of the page.
import { writeFileSync } from 'node:fs';

const [port, subject, day, screenshot] = process.argv.slice(2);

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
socket.onmessage = (event) => {
  const message = JSON.parse(event.data);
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
async function evaluate(expression) {
  const result = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
  if (result.exceptionDetails) throw new Error(JSON.stringify(result.exceptionDetails).slice(0, 500));
  return result.result.value;
}

const nextDay = (() => {
  const [y, m, d] = day.split('-').map(Number);
  const next = new Date(Date.UTC(y, m - 1, d + 1));
  return next.toISOString().slice(0, 10);
})();

// Runs in the page: finds a day's column (week or month grid) and the box with the subject in it.
const helpers = `
  const wait = async (find) => {
    for (let round = 0; round < 300; round++) {
      const found = find();
      if (found) return found;
      await new Promise((r) => setTimeout(r, 100));
    }
    const dates = [...document.querySelectorAll('[data-date]')].map((e) => e.dataset.date);
    const boxes = [...document.querySelectorAll('.fc-event')].map((e) => e.textContent);
    throw new Error('not found: ' + find + ' on ' + location.href + ' days ' + dates.slice(0, 3) + ' boxes ' + boxes.join('|'));
  };
  // The week's all-day row has day cells too: the timed column comes first.
  const column = (day) => document.querySelector('.fc-timegrid-col[data-date="' + day + '"]') ?? document.querySelector('.fc-daygrid-day[data-date="' + day + '"]');
  const box = (day) => [...(column(day)?.querySelectorAll('.fc-event') ?? [])].find((e) => e.textContent.includes(${JSON.stringify(subject)}));
  const rect = (el) => { const r = el.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; };
`;

const where = await evaluate(`(async () => {
  ${helpers}
  (await wait(() => box(${JSON.stringify(day)}))).scrollIntoView({ block: 'center' });
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const from = column(${JSON.stringify(day)});
  const to = await wait(() => column(${JSON.stringify(nextDay)}));
  return { box: rect(box(${JSON.stringify(day)})), from: rect(from), to: rect(to) };
})()`);

// Presses near the top of the box (not on its resize edge) and moves one column to the right.
const x = where.box.x + where.box.width / 2;
const y = where.box.y + Math.min(8, where.box.height / 2);
const dx = where.to.x + where.to.width / 2 - (where.from.x + where.from.width / 2);
const mouse = (type, at, extra = {}) => send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, ...extra });
await mouse('mouseMoved', { x, y });
await mouse('mousePressed', { x, y }, { button: 'left', buttons: 1, clickCount: 1 });
const steps = 10;
for (let step = 1; step <= steps; step++) {
  await mouse('mouseMoved', { x: x + (dx * step) / steps, y }, { button: 'left', buttons: 1 });
}
await mouse('mouseReleased', { x: x + dx, y }, { button: 'left', buttons: 0, clickCount: 1 });

const said = await evaluate(`(async () => {
  ${helpers}
  await wait(() => box(${JSON.stringify(nextDay)}) && !box(${JSON.stringify(day)}) && !document.querySelector('.fc-event-mirror'));
  return 'moved';
})()`);

const { data } = await send('Page.captureScreenshot', { format: 'png' });
writeFileSync(screenshot, Buffer.from(data, 'base64'));
socket.close();
console.log(said);
