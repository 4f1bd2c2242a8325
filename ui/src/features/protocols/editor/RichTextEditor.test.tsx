import { act, render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { RichTextEditor, type RichTextEditorHandle } from './RichTextEditor';

const paragraph = (text: string, id?: string) => ({
  ...(id ? { id } : {}),
  type: 'paragraph',
  props: {},
  content: [{ type: 'text', text, styles: {} }],
  children: [],
});

const texts = (json: string) =>
  (JSON.parse(json) as { content?: { text?: string }[] }[]).map((b) => (b.content ?? []).map((r) => r.text ?? '').join(''));

// Mounting the block editor in jsdom is slow on a loaded machine.
describe('RichTextEditor', { timeout: 30000 }, () => {
  it('opens a stored document and hands appends on without the template ids', async () => {
    const ref = createRef<RichTextEditorHandle>();
    const onChange = vi.fn();
    render(<RichTextEditor editorRef={ref} initialContent={JSON.stringify([paragraph('Grüße äöüß', 'a1')])} onChange={onChange} />);
    expect(await screen.findByText('Grüße äöüß')).toBeTruthy();
    const template = JSON.stringify([paragraph('Vorlage', 't1')]);
    act(() => ref.current!.appendContent(template));
    act(() => ref.current!.appendContent(template));
    const last = onChange.mock.calls.at(-1)![0] as string;
    expect(texts(last)).toEqual(['Grüße äöüß', 'Vorlage', 'Vorlage']);
    const ids = (JSON.parse(last) as { id: string }[]).map((b) => b.id);
    expect(ids[0]).toBe('a1');
    expect(new Set(ids).size).toBe(3);
    expect(ids).not.toContain('t1');
  });

  it.each([
    ['absent', undefined],
    ['blank', ''],
    ['an empty list', '[]'],
    ['not JSON', '{oops'],
    ['not a list', '{"type":"paragraph"}'],
  ])('opens empty for %s', async (_name, content) => {
    const ref = createRef<RichTextEditorHandle>();
    render(<RichTextEditor editorRef={ref} initialContent={content} />);
    await screen.findByTestId('rte-frame');
    expect(ref.current!.isEmpty()).toBe(true);
  });
});
