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
