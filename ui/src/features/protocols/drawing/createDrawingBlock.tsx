import { createReactBlockSpec, useEditorState } from '@blocknote/react';
import type { BlockNoteEditor } from '@blocknote/core';
import { DrawingBlockRenderer } from './DrawingBlockRenderer';
import { DrawingStaticView } from './DrawingStaticView';
import { DEFAULT_DRAWING_HEIGHT } from './strokes';

export const DRAWING_BLOCK_TYPE = 'drawing';

interface LiveDrawingProps {
  blockId: string;
  strokeData: string;
  height: number;
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- the block is rendered by editors of any schema
  editor: BlockNoteEditor<any, any, any>;
}

function LiveDrawing({ blockId, strokeData, height, editor }: LiveDrawingProps) {
  const editable = useEditorState({ editor, selector: ({ editor: e }) => e.isEditable });
  return (
    <DrawingBlockRenderer
      strokeData={strokeData}
      height={height}
      editable={editable}
      // Every change goes through the editor, so its autosave and versions see it.
      onStrokeDataChange={(next) => editor.updateBlock(blockId, { props: { strokeData: next } })}
      onHeightChange={(next) => editor.updateBlock(blockId, { props: { height: next } })}
    />
  );
}

/** The `drawing` block: strokes and canvas height live in its properties, no inline content. */
export const createDrawingBlock = createReactBlockSpec(
  {
    type: DRAWING_BLOCK_TYPE,
    propSchema: {
      strokeData: { default: '[]' },
      height: { default: DEFAULT_DRAWING_HEIGHT },
    },
    content: 'none',
  },
  {
    // Not selectable: the editor then leaves pointer and key events inside the canvas to it.
    meta: { selectable: false },
    render: ({ block, editor }) => (
      <LiveDrawing blockId={block.id} strokeData={block.props.strokeData} height={block.props.height} editor={editor} />
    ),
    toExternalHTML: ({ block }) => <DrawingStaticView strokeData={block.props.strokeData} height={block.props.height} />,
  },
);
