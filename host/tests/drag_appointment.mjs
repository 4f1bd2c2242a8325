// Drags one appointment of the running desktop window's calendar one day on with real
// mouse events, over the web engine's remote-debugging port:
// node --experimental-websocket drag_appointment.mjs PORT SUBJECT DAY SCREENSHOT
// DAY is the appointment's "YYYY-MM-DD". Prints "moved" once the box sits in the next
// day's column and none is left in the old one, then writes a screenshot of the page.
import { openAppPage, waitInPage } from './cdp_page.mjs';

const [port, subject, day, screenshot] = process.argv.slice(2);

const page = await openAppPage(port);
const { send, evaluate } = page;

const nextDay = (() => {
  const [y, m, d] = day.split('-').map(Number);
  const next = new Date(Date.UTC(y, m - 1, d + 1));
  return next.toISOString().slice(0, 10);
})();

// Runs in the page: finds a day's column (week or month grid) and the box with the subject in it.
const helpers = `
  ${waitInPage}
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

await page.screenshot(screenshot);
page.close();
console.log(said);
