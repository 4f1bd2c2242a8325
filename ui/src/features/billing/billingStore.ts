import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { CommandError } from '../../core/invoke';
import { createLogger } from '../../core/logging/logger';
import * as commands from './billingCommands';
import type {
  BillCodeDirection,
  BillingAccountSummary,
  UpdateInvoiceInfoRequest,
  UpdateTaxProfileRequest,
} from './billingCommands';

const log = createLogger('billing-store');

/** Only the account id outlives a restart, in the page's local storage. */
export const BILLING_STORAGE_KEY = 'billing-storage';
export const BILLING_ACCOUNT_MISSING = 'billing.billing_account_missing';

export type BillingStatus = 'idle' | 'loading' | 'saving' | 'error';

interface BillingState {
  defaultAccountId: string | null;
  account: BillingAccountSummary | null;
  status: BillingStatus;
  /** A failure message, or the key BILLING_ACCOUNT_MISSING. */
  error: string | null;
  /** The failure of the last write, for messages by code. */
  failure: CommandError | null;
  bootstrapError: string | null;
  loadDefaultAccount(userId: string): Promise<void>;
  reloadAccount(userId?: string): Promise<void>;
  updateInvoiceInfo(request: UpdateInvoiceInfoRequest): Promise<boolean>;
  updateTaxProfile(request: UpdateTaxProfileRequest): Promise<boolean>;
  deactivateAccount(): Promise<boolean>;
  recordBootstrapFailure(message: string): void;
  retryBootstrap(userId: string, countryCode: string | null): Promise<void>;
  peekNextCode(direction: BillCodeDirection, date?: number): Promise<string | null>;
  setStartOffset(direction: BillCodeDirection, startOffset: number): Promise<boolean>;
  clearError(): void;
  /** Takes a fresh summary the core answered with (after an autosave, say). */
  applySummary(account: BillingAccountSummary): void;
}

function storedAccountId(): string | null {
  try {
    const raw = window.localStorage.getItem(BILLING_STORAGE_KEY);
    const parsed: unknown = raw ? JSON.parse(raw) : null;
    const id = (parsed as { defaultAccountId?: unknown } | null)?.defaultAccountId;
    return typeof id === 'string' ? id : null;
  } catch {
    return null;
  }
}

function rememberAccountId(id: string | null): void {
  try {
    if (id) window.localStorage.setItem(BILLING_STORAGE_KEY, JSON.stringify({ defaultAccountId: id }));
    else window.localStorage.removeItem(BILLING_STORAGE_KEY);
  } catch {
    // kept for this page only
  }
}

export function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

function logFailure(what: string, e: unknown): void {
  if (e instanceof CommandError && e.expected) return;
  log.error(what, e);
}

const initialState = {
  defaultAccountId: null as string | null,
  account: null as BillingAccountSummary | null,
  status: 'idle' as BillingStatus,
  error: null as string | null,
  failure: null as CommandError | null,
  bootstrapError: null as string | null,
};

export const useBillingStore = create<BillingState>()((set, get) => {
  const loaded = (account: BillingAccountSummary | null) => {
    if (!account) {
      set({ status: 'error', error: BILLING_ACCOUNT_MISSING, account: null });
      return;
    }
    rememberAccountId(account.id);
    set({ account, defaultAccountId: account.id, status: 'idle', error: null, bootstrapError: null });
  };

  // The write actions: 'saving', the call, then the fresh account or the failure.
  const write = async (what: string, call: () => Promise<BillingAccountSummary | null>): Promise<boolean> => {
    set({ status: 'saving', failure: null });
    try {
      const account = await call();
      if (account) set({ account, status: 'idle', error: null });
      else await get().reloadAccount();
      return true;
    } catch (e) {
      logFailure(what, e);
      set({ status: 'error', error: messageOf(e), failure: e instanceof CommandError ? e : null });
      return false;
    }
  };

  return {
    ...initialState,
    defaultAccountId: storedAccountId(),

    async loadDefaultAccount() {
      set({ status: 'loading', error: null });
      try {
        const account = await commands.getDefaultBillingAccount();
        loaded(account);
        // Without an account, the login's own reason says why.
        if (!account) {
          const reason = await commands.getBootstrapFailure();
          if (reason) set({ bootstrapError: reason });
        }
      } catch (e) {
        logFailure('loading the billing account failed', e);
        set({ status: 'error', error: messageOf(e) });
      }
    },

    async reloadAccount(userId) {
      const remembered = get().defaultAccountId ?? storedAccountId();
      try {
        // Another database on this machine may not know the remembered id: then the user's own account.
        const account = remembered ? await commands.getBillingAccountById(remembered) : null;
        if (account) loaded(account);
        else await get().loadDefaultAccount(userId ?? '');
      } catch (e) {
        logFailure('reloading the billing account failed', e);
        set({ status: 'error', error: messageOf(e) });
      }
    },

    updateInvoiceInfo(request) {
      return write('saving the invoice data failed', () =>
        commands.updateInvoiceInformation(get().account?.id ?? null, request),
      );
    },

    updateTaxProfile(request) {
      return write('saving the tax profile failed', () =>
        commands.updateTaxProfile(get().account?.id ?? null, request),
      );
    },

    async deactivateAccount() {
      const id = get().account?.id;
      if (!id) return false;
      return write('deactivating the billing account failed', async () => {
        await commands.deactivateBillingAccount(id);
        return null;
      });
    },

    recordBootstrapFailure(message) {
      set({ bootstrapError: message });
    },

    async retryBootstrap(userId, countryCode) {
      set({ status: 'loading', error: null });
      try {
        await commands.bootstrapBillingAccount(countryCode || 'AT');
      } catch (e) {
        logFailure('creating the billing account failed', e);
        const message = messageOf(e);
        set({ status: 'error', error: message, bootstrapError: message });
        return;
      }
      set({ bootstrapError: null });
      await get().loadDefaultAccount(userId);
    },

    async peekNextCode(direction, date) {
      const id = get().account?.id;
      if (!id) return null;
      try {
        return (await commands.peekNextBillCode(id, direction, date)).code;
      } catch (e) {
        logFailure('previewing the next bill code failed', e);
        return null;
      }
    },

    setStartOffset(direction, startOffset) {
      return write('saving the starting number failed', () =>
        commands.setBillCodeStartOffset(get().account?.id ?? null, direction, startOffset),
      );
    },

    clearError() {
      set({ error: null, failure: null, status: get().status === 'error' ? 'idle' : get().status });
    },

    applySummary(account) {
      set({ account, defaultAccountId: account.id });
    },
  };
});

registerStoreReset(useBillingStore, () => {
  rememberAccountId(null);
  return { ...initialState };
});
