import type { BlockSpecs } from '@blocknote/core';
import type { DefaultReactSuggestionItem } from '@blocknote/react';
import type { TFunction } from 'i18next';
import type { AnyBlockEditor } from './schema';

/**
 * Blocks this practice adds to the editor's standard set, and their slash-menu entries.
 * Add a block here and in `extraSlashItems`; the schema and the slash menu pick both up.
 */
export const extraBlockSpecs: BlockSpecs = {};

export function extraSlashItems(_editor: AnyBlockEditor, _t: TFunction): DefaultReactSuggestionItem[] {
  return [];
}
