import type { BlockSpecs } from '@blocknote/core';
import type { DefaultReactSuggestionItem } from '@blocknote/react';
import type { TFunction } from 'i18next';
import { createDrawingBlock } from '../drawing/createDrawingBlock';
import { drawingSlashItem } from '../drawing/drawingSlashItem';
import type { AnyBlockEditor } from './schema';

/**
 * Blocks this practice adds to the editor's standard set, and their slash-menu entries.
 * Add a block here and in `extraSlashItems`; the schema and the slash menu pick both up.
 */
export const extraBlockSpecs: BlockSpecs = { drawing: createDrawingBlock() };

export function extraSlashItems(editor: AnyBlockEditor, t: TFunction): DefaultReactSuggestionItem[] {
  return [drawingSlashItem(editor, t)];
}

/**
 * The item placed after the last item of its group, or at the end. The menu heads each run of
 * one group and keys the heading by the group's name: a group split in two runs would show
 * twice and confuse React's keys.
 */
export function insertByGroup<T extends { group?: string }>(items: readonly T[], item: T): T[] {
  let at = -1;
  items.forEach((other, index) => {
    if (other.group === item.group) at = index;
  });
  return at === -1 ? [...items, item] : [...items.slice(0, at + 1), item, ...items.slice(at + 1)];
}

/** The standard slash items with ours among them, each in its group. */
export function withExtraSlashItems(
  standard: readonly DefaultReactSuggestionItem[],
  editor: AnyBlockEditor,
  t: TFunction,
): DefaultReactSuggestionItem[] {
  return extraSlashItems(editor, t).reduce((items, item) => insertByGroup(items, item), [...standard]);
}
