import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { getAppRouter } from '../../core/navigation/appRouter';

interface FinanceSelection {
  /** The transaction the finance list opens expanded, once it shows. */
  lastCreatedElementId: string | null;
}

export const useFinanceSelectionStore = create<FinanceSelection>()(() => ({ lastCreatedElementId: null }));

registerStoreReset(useFinanceSelectionStore, () => ({ lastCreatedElementId: null }));

/** From anywhere (a toast's action, a dialog): show one transaction in the finance overview. */
export function navigateToAccountElement(elementId: string, direction: 'income' | 'expense' = 'income'): void {
  useFinanceSelectionStore.setState({ lastCreatedElementId: elementId });
  void getAppRouter()?.navigate(`/finance?tab=${direction}`);
}
