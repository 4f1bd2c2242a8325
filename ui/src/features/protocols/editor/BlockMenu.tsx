import { editorHasBlockWithType } from '@blocknote/core';
import { SideMenuExtension } from '@blocknote/core/extensions';
import {
  BlockColorsItem,
  DragHandleMenu,
  RemoveBlockItem,
  blockTypeSelectItems,
  useBlockNoteEditor,
  useComponentsContext,
  useExtensionState,
  usePortalElement,
} from '@blocknote/react';
import type { ReactNode } from 'react';
import type { AnyBlockEditor } from './schema';
import { useTranslation } from 'react-i18next';

/** Converts the block into another of the types the schema offers; the current type is checked. */
function BlockTypeItem({ children }: { children: ReactNode }) {
  const Components = useComponentsContext()!;
  const portal = usePortalElement();
  const editor = useBlockNoteEditor() as AnyBlockEditor;
  const block = useExtensionState(SideMenuExtension, { editor, selector: (state) => state?.block });
  if (block === undefined || block.content === undefined) return null;
  const items = blockTypeSelectItems(editor).filter((item) =>
    editorHasBlockWithType(editor, item.type, Object.fromEntries(Object.entries(item.props ?? {}).map(([k, v]) => [k, typeof v])) as never),
  );
  return (
    <Components.Generic.Menu.Root position="right" sub portalElement={portal}>
      <Components.Generic.Menu.Trigger sub>
        <Components.Generic.Menu.Item className="bn-menu-item" subTrigger>
          {children}
        </Components.Generic.Menu.Item>
      </Components.Generic.Menu.Trigger>
      <Components.Generic.Menu.Dropdown sub className="bn-menu-dropdown rte-type-menu">
        {items.map((item) => {
          const Icon = item.icon;
          const current =
            item.type === block.type &&
            Object.entries(item.props ?? {}).every(([key, value]) => (block.props as Record<string, unknown>)[key] === value);
          return (
            <Components.Generic.Menu.Item
              key={`${item.type}-${JSON.stringify(item.props ?? {})}`}
              className="bn-menu-item"
              icon={<Icon size={16} />}
              checked={current}
              onClick={() => {
                editor.focus();
                editor.transact(() => {
                  editor.updateBlock(block, { type: item.type, props: item.props } as never);
                });
              }}
            >
              {item.name}
            </Components.Generic.Menu.Item>
          );
        })}
      </Components.Generic.Menu.Dropdown>
    </Components.Generic.Menu.Root>
  );
}

/** The drag handle's menu: delete, colours, type. */
export function BlockMenu() {
  const { t } = useTranslation();
  return (
    <DragHandleMenu>
      <RemoveBlockItem>{t('editor.block_menu.delete')}</RemoveBlockItem>
      <BlockColorsItem>{t('editor.block_menu.colors')}</BlockColorsItem>
      <BlockTypeItem>{t('editor.block_menu.type')}</BlockTypeItem>
    </DragHandleMenu>
  );
}
