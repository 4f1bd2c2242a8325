import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DrawingBlockRenderer } from './DrawingBlockRenderer';
import { parseStrokeData, type Stroke } from './strokes';

const dot = (x: number, y: number, color = '#1e293b'): Stroke => ({ points: [[x, y, 0.5]], color, size: 4 });
const line = (x0: number, y0: number, x1: number, y1: number): Stroke => ({ points: [[x0, y0, 0.5], [x1, y1, 0.5]], color: '#1e293b', size: 4 });

interface Saved {
  strokeData: string[];
  heights: number[];
}

function Harness({ initial, height = 320, editable = true, saved }: { initial: string; height?: unknown; editable?: boolean; saved: Saved }) {
  const [strokeData, setStrokeData] = useState(initial);
  const [storedHeight, setStoredHeight] = useState(height);
  return (
    <DrawingBlockRenderer
      strokeData={strokeData}
      height={storedHeight}
      editable={editable}
      onStrokeDataChange={(text) => {
        saved.strokeData.push(text);
        setStrokeData(text);
      }}
      onHeightChange={(h) => {
        saved.heights.push(h);
        setStoredHeight(h);
      }}
    />
  );
}

function setup(initial = '[]', options: { height?: unknown; editable?: boolean } = {}) {
  const saved: Saved = { strokeData: [], heights: [] };
  render(<Harness initial={initial} saved={saved} {...options} />);
  return saved;
}

// jsdom lays nothing out: the canvas reports the size it was given, from the top left corner.
beforeEach(() => {
  vi.spyOn(SVGElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: SVGElement) {
    const width = Number(this.getAttribute('width') ?? 0);
    const height = Number(this.getAttribute('height') ?? 0);
    return { left: 0, top: 0, x: 0, y: 0, right: width, bottom: height, width, height, toJSON: () => ({}) } as DOMRect;
  });
});

afterEach(() => {
  vi.restoreAllMocks();
});

const canvas = () => screen.getByRole('img', { name: 'Zeichenfläche' });
const paths = () => canvas().querySelectorAll('path');
const button = (name: string) => screen.getByRole('button', { name });

function gesture(target: Element, points: [number, number][], button = 0) {
  const [first, ...rest] = points;
  fireEvent.pointerDown(target, { pointerId: 1, isPrimary: true, button, clientX: first![0], clientY: first![1] });
  for (const [x, y] of rest) fireEvent.pointerMove(target, { pointerId: 1, isPrimary: true, clientX: x, clientY: y });
  const last = points[points.length - 1]!;
  fireEvent.pointerUp(target, { pointerId: 1, isPrimary: true, button, clientX: last[0], clientY: last[1] });
}

const lastSaved = (saved: Saved) => parseStrokeData(saved.strokeData[saved.strokeData.length - 1]);

describe('DrawingBlockRenderer', { timeout: 30000 }, () => {
  it('a pen stroke is saved once, on release, in the pen style', () => {
    const saved = setup();
    gesture(canvas(), [[10, 10], [40, 30], [80, 60]]);
    expect(saved.strokeData).toHaveLength(1);
    expect(lastSaved(saved)).toEqual([{ points: [[10, 10, 0.5], [40, 30, 0.5], [80, 60, 0.5]], color: '#1e293b', size: 4 }]);
    expect(paths()).toHaveLength(1);
  });

  it('a tap adds a dot that draws and that the eraser removes', () => {
    const saved = setup();
    gesture(canvas(), [[100, 100]]);
    expect(lastSaved(saved)).toEqual([dot(100, 100)]);
    expect(paths()[0]!.getAttribute('d')).not.toBe('');
    fireEvent.click(button('Radierer (Striche anklicken, um sie zu entfernen)'));
    gesture(canvas(), [[300, 300]]);
    expect(saved.strokeData).toHaveLength(1);
    gesture(canvas(), [[110, 105]]);
    expect(lastSaved(saved)).toEqual([]);
  });

  it('a malformed stroke is left out alone, and the next stroke keeps the good ones', () => {
    const text = `[${JSON.stringify(dot(20, 20))},{"points":[[1e999,0,0.5]],"color":"#1e293b","size":4},${JSON.stringify(line(50, 50, 90, 90))}]`;
    const saved = setup(text);
    expect(paths()).toHaveLength(2);
    gesture(canvas(), [[200, 200], [220, 210]]);
    const strokes = lastSaved(saved);
    expect(strokes).toHaveLength(3);
    expect(strokes.slice(0, 2)).toEqual([dot(20, 20), line(50, 50, 90, 90)]);
  });

  it('text that is no list draws an empty canvas and the next stroke replaces it', () => {
    const saved = setup('{oops');
    expect(paths()).toHaveLength(0);
    gesture(canvas(), [[5, 5]]);
    expect(lastSaved(saved)).toHaveLength(1);
  });

  it('a red small pen comes back after the highlighter', () => {
    const saved = setup();
    fireEvent.click(button('Rot'));
    fireEvent.click(button('Strichstärke S'));
    fireEvent.click(button('Textmarker'));
    expect(button('Gelb').getAttribute('aria-pressed')).toBe('true');
    expect(button('Strichstärke L').getAttribute('aria-pressed')).toBe('true');
    gesture(canvas(), [[10, 10], [30, 10]]);
    expect(lastSaved(saved)[0]).toMatchObject({ color: '#facc15', size: 24, opacity: 0.35 });
    fireEvent.click(button('Stift'));
    expect(button('Rot').getAttribute('aria-pressed')).toBe('true');
    expect(button('Strichstärke S').getAttribute('aria-pressed')).toBe('true');
    gesture(canvas(), [[10, 50], [30, 50]]);
    expect(lastSaved(saved)[1]).toEqual({ points: [[10, 50, 0.5], [30, 50, 0.5]], color: '#dc2626', size: 2 });
  });

  it('colours and sizes are off for the eraser', () => {
    setup();
    fireEvent.click(button('Radierer (Striche anklicken, um sie zu entfernen)'));
    expect((button('Rot') as HTMLButtonElement).disabled).toBe(true);
    expect((button('Strichstärke M') as HTMLButtonElement).disabled).toBe(true);
  });

  it('undo removes the last stroke, clear all, both off without strokes', () => {
    const saved = setup(JSON.stringify([dot(10, 10), dot(50, 50)]));
    fireEvent.click(button('Rückgängig'));
    expect(lastSaved(saved)).toEqual([dot(10, 10)]);
    fireEvent.click(button('Leeren'));
    expect(lastSaved(saved)).toEqual([]);
    expect((button('Rückgängig') as HTMLButtonElement).disabled).toBe(true);
    expect((button('Leeren') as HTMLButtonElement).disabled).toBe(true);
  });

  it('a stroke beyond the right edge widens the view; undo keeps it until fit to content', () => {
    setup();
    expect(canvas().getAttribute('viewBox')).toBe('0 0 700 320');
    gesture(canvas(), [[600, 100], [1400, 120]]);
    const widened = canvas().getAttribute('viewBox')!.split(' ').map(Number);
    expect(widened[0]! + widened[2]!).toBeGreaterThanOrEqual(1420);
    fireEvent.click(button('Rückgängig'));
    expect(canvas().getAttribute('viewBox')).toBe('0 0 700 320');
    gesture(canvas(), [[100, 100], [200, 150]]);
    gesture(canvas(), [[300, 100], [1400, 100]]);
    const wide = canvas().getAttribute('viewBox');
    fireEvent.click(button('Rückgängig'));
    expect(canvas().getAttribute('viewBox')).toBe(wide);
    fireEvent.click(button('An Inhalt anpassen'));
    const fitted = canvas().getAttribute('viewBox')!.split(' ').map(Number);
    expect(fitted[2]).toBeLessThan(700);
  });

  it.each([
    ['drags above the top limit and stops at 900', 320, 2000, 900],
    ['drags below the bottom limit and stops at 160', 320, -1000, 160],
    ['drags by the pointer movement', 320, 80, 400],
  ])('the resize handle %s', (_label, start, move, stored) => {
    const saved = setup('[]', { height: start });
    const handle = screen.getByRole('separator', { name: 'Ziehen, um die Größe zu ändern' });
    fireEvent.pointerDown(handle, { pointerId: 2, button: 0, clientY: 500 });
    fireEvent.pointerMove(handle, { pointerId: 2, clientY: 500 + move });
    expect(canvas().getAttribute('height')).toBe(String(stored));
    expect(saved.heights).toEqual([]);
    fireEvent.pointerUp(handle, { pointerId: 2, button: 0, clientY: 500 + move });
    expect(saved.heights).toEqual([stored]);
  });

  it('a release at the same height stores nothing', () => {
    const saved = setup();
    const handle = screen.getByRole('separator');
    fireEvent.pointerDown(handle, { pointerId: 2, button: 0, clientY: 500 });
    fireEvent.pointerUp(handle, { pointerId: 2, button: 0, clientY: 500 });
    expect(saved.heights).toEqual([]);
  });

  it.each([
    [50, '160'],
    [5000, '900'],
    ['not a number', '320'],
  ])('a stored height of %s draws %s pixels high', (height, drawn) => {
    setup('[]', { height });
    expect(canvas().getAttribute('height')).toBe(drawn);
  });

  it('read-only shows the strokes without toolbar and handle and ignores input', () => {
    const saved = setup(JSON.stringify([dot(10, 10)]), { editable: false });
    expect(screen.queryByRole('toolbar')).toBeNull();
    expect(screen.queryByRole('separator')).toBeNull();
    gesture(canvas(), [[100, 100], [150, 150]]);
    expect(saved.strokeData).toEqual([]);
    expect(paths()).toHaveLength(1);
  });

  it('only the primary button draws', () => {
    const saved = setup();
    gesture(canvas(), [[100, 100], [150, 150]], 2);
    expect(saved.strokeData).toEqual([]);
  });

  it('the toolbar is reached by keyboard and arrows move along it', () => {
    setup();
    const pen = button('Stift');
    pen.focus();
    fireEvent.keyDown(pen, { key: 'ArrowRight' });
    expect(document.activeElement).toBe(button('Textmarker'));
    fireEvent.keyDown(document.activeElement!, { key: 'End' });
    expect(document.activeElement).toBe(button('Vollbild'));
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowRight' });
    expect(document.activeElement).toBe(pen);
  });
});

describe('full-screen drawing', { timeout: 30000 }, () => {
  function openFullscreen() {
    fireEvent.click(button('Vollbild'));
    const dialog = screen.getByRole('dialog', { name: 'Zeichnung im Vollbild' });
    const area = within(dialog).getByTestId('drawing-fullscreen-area');
    return { dialog, area };
  }

  // jsdom lays nothing out: the full-screen area measures as a 1200 × 800 screen, the block as 700 wide.
  function renderMeasured(initial: string) {
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function (this: HTMLElement) {
      return this.classList.contains('drawing-fullscreen-area') ? 1200 : 700;
    });
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
      return this.classList.contains('drawing-fullscreen-area') ? 800 : 320;
    });
    return setup(initial);
  }

  const fullCanvas = (dialog: HTMLElement) => within(dialog).getByRole('img', { name: 'Zeichenfläche' });

  it.each([
    ['Escape', (dialog: HTMLElement) => fireEvent.keyDown(dialog, { key: 'Escape' })],
    ['Fertig', () => fireEvent.click(button('Fertig'))],
    ['Schließen', () => fireEvent.click(button('Schließen'))],
  ])('%s keeps the strokes drawn there', (_label, close) => {
    const saved = renderMeasured(JSON.stringify([dot(10, 10)]));
    const { dialog } = openFullscreen();
    gesture(fullCanvas(dialog), [[300, 300], [400, 350]]);
    expect(saved.strokeData).toEqual([]);
    close(dialog);
    expect(screen.queryByRole('dialog')).toBeNull();
    const strokes = lastSaved(saved);
    expect(strokes).toHaveLength(2);
    expect(strokes[0]).toEqual(dot(10, 10));
  });

  it('closing without a change saves nothing', () => {
    const saved = renderMeasured('[]');
    openFullscreen();
    fireEvent.click(button('Fertig'));
    expect(saved.strokeData).toEqual([]);
  });

  it('an empty drawing opens on 1200 × 800 at 100 %, the wheel and buttons zoom', () => {
    renderMeasured('[]');
    const { dialog, area } = openFullscreen();
    expect(fullCanvas(dialog).getAttribute('viewBox')).toBe('0 0 1200 800');
    within(dialog).getByRole('button', { name: /^100 %/ });
    fireEvent.click(button('Vergrößern'));
    within(dialog).getByRole('button', { name: /^125 %/ });
    fireEvent.click(button('Verkleinern'));
    fireEvent.click(button('Verkleinern'));
    within(dialog).getByRole('button', { name: /^80 %/ });
    // Zooming in around the top left corner keeps that corner where it is.
    act(() => {
      area.dispatchEvent(new WheelEvent('wheel', { deltaY: -693.147, clientX: 0, clientY: 0, bubbles: true, cancelable: true }));
    });
    const [x, y] = fullCanvas(dialog).getAttribute('viewBox')!.split(' ').map(Number);
    within(dialog).getByRole('button', { name: /^160 %/ });
    expect(x).toBeCloseTo(-150);
    expect(y).toBeCloseTo(-100);
    fireEvent.click(within(dialog).getByRole('button', { name: /^160 %/ }));
    expect(fullCanvas(dialog).getAttribute('viewBox')).toBe('0 0 1200 800');
  });

  it('panning moves the view and draws nothing, by pan mode or a held Space', () => {
    const saved = renderMeasured('[]');
    const { dialog } = openFullscreen();
    const inDialog = (name: string) => within(dialog).getByRole('button', { name });
    fireEvent.click(inDialog('Verschieben (oder Leertaste halten)'));
    expect(inDialog('Stift').getAttribute('aria-pressed')).toBe('false');
    gesture(fullCanvas(dialog), [[500, 500], [400, 450]]);
    expect(fullCanvas(dialog).getAttribute('viewBox')).toBe('100 50 1200 800');
    fireEvent.click(inDialog('Stift'));
    expect(inDialog('Verschieben (oder Leertaste halten)').getAttribute('aria-pressed')).toBe('false');
    dialog.focus();
    fireEvent.keyDown(dialog, { key: ' ' });
    gesture(fullCanvas(dialog), [[400, 450], [500, 500]]);
    fireEvent.keyUp(dialog, { key: ' ' });
    expect(fullCanvas(dialog).getAttribute('viewBox')).toBe('0 0 1200 800');
    gesture(fullCanvas(dialog), [[500, 500], [600, 600]], 1);
    expect(fullCanvas(dialog).getAttribute('viewBox')).toBe('-100 -100 1200 800');
    fireEvent.click(button('Fertig'));
    expect(saved.strokeData).toEqual([]);
  });

  it('undo and clear act on the working list only until it is saved', () => {
    const saved = renderMeasured(JSON.stringify([dot(10, 10), dot(20, 20)]));
    const { dialog } = openFullscreen();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Rückgängig' }));
    expect(saved.strokeData).toEqual([]);
    expect(fullCanvas(dialog).querySelectorAll('path')).toHaveLength(1);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Leeren' }));
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(lastSaved(saved)).toEqual([]);
  });
});
