import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { RichTextEditor } from '../editor/RichTextEditor';
import { parseStrokeData, type Stroke } from './strokes';

const stroke: Stroke = { points: [[10, 10, 0.5], [60, 40, 0.5]], color: '#2563eb', size: 4 };
const drawingBlock = (strokeData: string, height = 320) => ({ id: 'd1', type: 'drawing', props: { strokeData, height }, children: [] });

function storedDrawing(json: string) {
  const block = (JSON.parse(json) as { type: string; props: { strokeData: string; height: number } }[]).find((b) => b.type === 'drawing')!;
  return { strokes: parseStrokeData(block.props.strokeData), height: block.props.height };
}

// Mounting the whole editor takes seconds on a busy machine.
describe('a drawing inside the editor', { timeout: 30000 }, () => {
  it('opens with its strokes and hands a new stroke to the editor as a block change', async () => {
    const onChange = vi.fn();
    render(<RichTextEditor initialContent={JSON.stringify([drawingBlock(JSON.stringify([stroke]))])} onChange={onChange} />);
    const canvas = await screen.findByRole('img', { name: 'Zeichenfläche' });
    expect(canvas.querySelectorAll('path')).toHaveLength(1);
    vi.spyOn(canvas, 'getBoundingClientRect').mockReturnValue({ left: 0, top: 0, width: 700, height: 320, x: 0, y: 0, right: 700, bottom: 320, toJSON: () => ({}) });
    fireEvent.pointerDown(canvas, { pointerId: 1, isPrimary: true, button: 0, clientX: 100, clientY: 100 });
    fireEvent.pointerMove(canvas, { pointerId: 1, isPrimary: true, clientX: 140, clientY: 120 });
    fireEvent.pointerUp(canvas, { pointerId: 1, isPrimary: true, button: 0, clientX: 140, clientY: 120 });
    const stored = storedDrawing(onChange.mock.calls.at(-1)![0] as string);
    expect(stored.strokes).toHaveLength(2);
    expect(stored.strokes[0]).toEqual(stroke);
  });

  it('keeps the good strokes of a drawing with a malformed one through the next edit', async () => {
    const onChange = vi.fn();
    const text = `[{"points":[[0,0,0.5]],"color":"#1e293b","size":"4"},${JSON.stringify(stroke)}]`;
    render(<RichTextEditor initialContent={JSON.stringify([drawingBlock(text)])} onChange={onChange} />);
    fireEvent.click(await screen.findByRole('button', { name: 'Rot' }));
    const canvas = screen.getByRole('img', { name: 'Zeichenfläche' });
    fireEvent.pointerDown(canvas, { pointerId: 1, isPrimary: true, button: 0, clientX: 5, clientY: 5 });
    fireEvent.pointerUp(canvas, { pointerId: 1, isPrimary: true, button: 0, clientX: 5, clientY: 5 });
    const stored = storedDrawing(onChange.mock.calls.at(-1)![0] as string);
    expect(stored.strokes).toHaveLength(2);
    expect(stored.strokes[0]).toEqual(stroke);
    expect(stored.strokes[1]!.color).toBe('#dc2626');
  });

  it('a read-only editor shows the drawing without toolbar or handle', async () => {
    render(<RichTextEditor readOnly initialContent={JSON.stringify([drawingBlock(JSON.stringify([stroke]), 50)])} />);
    const canvas = await screen.findByRole('img', { name: 'Zeichenfläche' });
    expect(canvas.getAttribute('height')).toBe('160');
    expect(screen.queryByRole('toolbar', { name: 'Zeichenwerkzeuge' })).toBeNull();
    expect(screen.queryByRole('separator', { name: 'Ziehen, um die Größe zu ändern' })).toBeNull();
  });

  it('a resize is stored in the block', async () => {
    const onChange = vi.fn();
    render(<RichTextEditor initialContent={JSON.stringify([drawingBlock('[]')])} onChange={onChange} />);
    const handle = await screen.findByRole('separator', { name: 'Ziehen, um die Größe zu ändern' });
    fireEvent.pointerDown(handle, { pointerId: 3, button: 0, clientY: 400 });
    fireEvent.pointerUp(handle, { pointerId: 3, button: 0, clientY: 2000 });
    expect(storedDrawing(onChange.mock.calls.at(-1)![0] as string).height).toBe(900);
  });
});
