import { BlockNoteSchema, defaultBlockSpecs, type BlockNoteEditor, type BlockSpecs } from '@blocknote/core';
import { extraBlockSpecs } from './extraBlocks';

// Protocols are prose: no code blocks.
const { codeBlock: _codeBlock, ...standardBlockSpecs } = defaultBlockSpecs;

/** The editor's standard blocks without the code block, plus the given blocks (by default the practice's own). */
export function createEditorSchema(extra: BlockSpecs = extraBlockSpecs) {
  return BlockNoteSchema.create({ blockSpecs: { ...standardBlockSpecs, ...extra } });
}

export type EditorSchema = ReturnType<typeof createEditorSchema>;

/** The menus and hosts work with whatever blocks the schema holds. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type AnyBlockEditor = BlockNoteEditor<any, any, any>;
