import { BlockNoteEditor, BlockNoteSchema, defaultBlockSpecs, filterSuggestionItems } from '@blocknote/core';
import { de } from '@blocknote/core/locales';
import { getDefaultReactSlashMenuItems } from '@blocknote/react';
import i18n from 'i18next';
import { describe, expect, it } from 'vitest';
import { createDrawingBlock } from './createDrawingBlock';
import { insertByGroup, withExtraSlashItems } from '../editor/extraBlocks';
import type { Stroke } from './strokes';

function drawingEditor() {
  const schema = BlockNoteSchema.create({ blockSpecs: { ...defaultBlockSpecs, drawing: createDrawingBlock() } });
  return BlockNoteEditor.create({ schema, dictionary: de });
}

const stroke: Stroke = { points: [[10, 10, 0.5], [90, 40, 0.5]], color: '#dc2626', size: 4 };

describe('drawing block', () => {
  it('has the stored properties with their defaults', () => {
    const editor = drawingEditor();
    const [block] = editor.insertBlocks([{ type: 'drawing' }], editor.document[0]!, 'before');
    expect(block).toMatchObject({ type: 'drawing', props: { strokeData: '[]', height: 320 }, children: [] });
    expect(block!.content).toBeUndefined();
  });

  it.each([
    ['an empty drawing as the grey italic placeholder', '[]', /<em style="color:\s*(#999|rgb\(153, 153, 153\));\s*font-style:\s*italic;?"[^>]*>\[Zeichnung\]<\/em>/],
    ['text that is no list as the placeholder', '{broken', /\[Zeichnung\]/],
    ['strokes as a read-only picture 700 wide at the block height', JSON.stringify([stroke]), /<svg[^>]*width="700"[^>]*height="240"[^>]*>.*<path[^>]*fill="#dc2626"/],
  ])('copies %s', async (_label, strokeData, expected) => {
    const editor = drawingEditor();
    const html = await editor.blocksToHTMLLossy([{ type: 'drawing', props: { strokeData, height: 240 } }]);
    expect(html).toMatch(expected);
  });

  it('the placeholder follows the language', async () => {
    await i18n.changeLanguage('en');
    const html = await drawingEditor().blocksToHTMLLossy([{ type: 'drawing' }]);
    expect(html).toContain('[Drawing]');
  });
});

describe('drawing slash item', () => {
  const editor = drawingEditor();
  const items = withExtraSlashItems(getDefaultReactSlashMenuItems(editor), editor, i18n.t);

  it('sits at the end of the media group, which shows once', () => {
    const groups = items.map((item) => item.group);
    const runs = groups.filter((group, index) => group !== groups[index - 1]);
    expect(new Set(runs).size).toBe(runs.length);
    const at = items.findIndex((item) => item.title === 'Zeichnung');
    expect(items[at - 1]!.group).toBe(items[at]!.group);
    expect(items[at + 1]?.group).not.toBe(items[at]!.group);
  });

  it.each(['zeich', 'Skizze', 'sketch', 'handwriting', 'draw'])('is found by "%s"', (query) => {
    expect(filterSuggestionItems(items, query).map((item) => item.title)).toContain('Zeichnung');
  });

  it('inserts a drawing block at the cursor', () => {
    const before = editor.document.length;
    editor.setTextCursorPosition(editor.document[0]!, 'end');
    items.find((item) => item.title === 'Zeichnung')!.onItemClick();
    expect(editor.document.length).toBeGreaterThanOrEqual(before);
    expect(editor.document.some((block) => block.type === 'drawing')).toBe(true);
  });

  it.each([
    ['after the last item of its group', [{ group: 'a' }, { group: 'm' }, { group: 'm' }, { group: 'z' }], 3],
    ['at the end without such a group', [{ group: 'a' }, { group: 'z' }], 2],
  ])('goes %s', (_label, list, index) => {
    const drawing = { group: 'm', title: 'drawing' };
    expect(insertByGroup(list, drawing).indexOf(drawing)).toBe(index);
  });
});
