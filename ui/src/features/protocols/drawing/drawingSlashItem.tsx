import { insertOrUpdateBlockForSlashMenu, type BlockNoteEditor } from '@blocknote/core';
import type { DefaultReactSuggestionItem } from '@blocknote/react';
import type { TFunction } from 'i18next';
import { PenIcon } from './drawingIcons';
import { DRAWING_BLOCK_TYPE } from './createDrawingBlock';

export const DRAWING_SLASH_ALIASES = ['drawing', 'draw', 'sketch', 'handwriting', 'zeichnung', 'skizze'];

/** The slash-menu entry that inserts a drawing block at the cursor. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- any editor whose schema holds the drawing block
export function drawingSlashItem(editor: BlockNoteEditor<any, any, any>, t: TFunction): DefaultReactSuggestionItem {
  return {
    title: t('drawing.title'),
    subtext: t('drawing.slash_menu_subtext'),
    group: t('drawing.slash_menu_group'),
    aliases: DRAWING_SLASH_ALIASES,
    icon: <PenIcon />,
    onItemClick: () => {
      insertOrUpdateBlockForSlashMenu(editor, { type: DRAWING_BLOCK_TYPE });
    },
  };
}
