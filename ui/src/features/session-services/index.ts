export { SessionServicesEditor, type SessionServicesEditorProps } from './SessionServicesEditor';
export { TransactionSessionSelector, type TransactionSessionSelectorProps } from './TransactionSessionSelector';
export { QuantityControl } from './QuantityControl';
export { ServiceEditDialog, blankLine } from './ServiceEditDialog';
export { AdditionalServiceSearch, MainServiceInlinePicker } from './ServicePickers';
export { DirectoryBadge, VatBadge, formatMultiplier, sourceSupportsMultiplier } from './formatting';
export type * from './types';
