import { fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { CommandError } from '../../core/invoke';
import { applyAuth, baseHandlers, renderRoutes, signedIn } from '../../test/app';
import { fakeCore } from '../../test/fakeCore';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import { FinanceSettings } from '../settings/FinanceSettings';
import type { BillingAccountSummary } from './billingCommands';
import { startOffsetFor } from './BillCodeNumberingSection';
import { testBillingAccount } from './billingTestData';

const toasts = () => useSnackbarStore.getState().items.map((i) => [i.kind, i.message]);

function numberingCore(start = testBillingAccount(), refuse?: CommandError) {
  let stored = start;
  return fakeCore({
    ...baseHandlers,
    'billing.getDefaultBillingAccount': () => stored,
    'billing.getBillingAccountById': () => stored,
    'billing.setBillCodeStartOffset': (args) => {
      if (refuse) throw refuse;
      const offset = args.startOffset as number;
      const patch: Partial<BillingAccountSummary> =
        args.direction === 'income'
          ? { incomeStartOffset: offset, incomeNextCodePreview: `E26${String(offset + 1).padStart(3, '0')}` }
          : { expenseStartOffset: offset, expenseNextCodePreview: `A26${String(offset + 1).padStart(3, '0')}` };
      stored = { ...stored, ...patch };
      return stored;
    },
  });
}

async function open(core: ReturnType<typeof numberingCore>) {
  applyAuth(signedIn());
  render(
    <StrictMode>
      <FinanceSettings />
    </StrictMode>,
  );
  await screen.findByText('Nächste Nummer: E26001');
  return core;
}

const box = (title: string) => screen.getByRole('heading', { name: title }).parentElement as HTMLElement;
const offsets = (core: ReturnType<typeof fakeCore>) =>
  core.calls.filter((c) => c.command === 'billing.setBillCodeStartOffset').map((c) => c.args);

describe('first number to offset', () => {
  it.each([
    ['43', 42],
    ['1', 0],
    [' 10000000 ', 9_999_999],
    ['', null],
    ['0', null],
    ['2.5', null],
    ['-4', null],
    ['10000001', null],
    ['1e3', null],
  ])('%j → %s', (text, offset) => {
    expect(startOffsetFor(text)).toBe(offset);
  });
});

describe('continue invoice numbering (settings → finances)', () => {
  afterEach(() => appEvents.emit('data-reset'));

  it('entering 43 stores 42 and shows the next code', async () => {
    const core = await open(numberingCore());
    const income = box('Erste Nummer für Einnahmenrechnungen');
    fireEvent.change(within(income).getByRole('spinbutton'), { target: { value: '43' } });
    fireEvent.click(within(income).getByRole('button', { name: 'Speichern' }));
    expect(await within(income).findByText('Nächste Nummer: E26043')).toBeTruthy();
    expect(offsets(core)).toEqual([{ accountId: 'acc-1', direction: 'income', startOffset: 42 }]);
    expect(toasts()).toContainEqual(['success', 'Rechnungsnummerierung aktualisiert.']);
    expect((within(income).getByRole('spinbutton') as HTMLInputElement).value).toBe('43');
  });

  it.each(['0', '2.5', '10000001', ''])('%j is refused on the page, nothing is stored and nothing claims success', async (text) => {
    const core = await open(numberingCore());
    const expense = box('Erste Nummer für Ausgabenbelege');
    fireEvent.change(within(expense).getByRole('spinbutton'), { target: { value: text } });
    fireEvent.click(within(expense).getByRole('button', { name: 'Speichern' }));
    expect(await within(expense).findByRole('alert')).toBeTruthy();
    expect(within(expense).getByText('Bitte geben Sie eine ganze Zahl von 1 bis 10.000.000 ein.')).toBeTruthy();
    expect(offsets(core)).toEqual([]);
    expect(toasts()).toEqual([]);
  });

  it('a locked year shows the lock instead of the field; a refusal from the core is reported as a failure', async () => {
    const locked = new CommandError({
      kind: 'BillCodeStartOffsetLockedFailure',
      code: 'BILL_CODE_START_OFFSET_LOCKED',
      message: 'locked',
      expected: true,
    });
    await open(numberingCore(testBillingAccount({ incomeNumberingLocked: true }), locked));
    const income = box('Erste Nummer für Einnahmenrechnungen');
    expect(within(income).queryByRole('spinbutton')).toBeNull();
    expect(within(income).getByText(/die Startnummer kann nicht mehr geändert werden/)).toBeTruthy();

    const expense = box('Erste Nummer für Ausgabenbelege');
    fireEvent.change(within(expense).getByRole('spinbutton'), { target: { value: '7' } });
    fireEvent.click(within(expense).getByRole('button', { name: 'Speichern' }));
    await screen.findByText('Nächste Nummer: A26001');
    await expect.poll(toasts).toContainEqual(['error', 'Die Startnummer konnte nicht gespeichert werden.']);
    expect(toasts().some(([kind]) => kind === 'success')).toBe(false);
  });

  it('the settings pages carry the invoice data and the numbering', async () => {
    applyAuth(signedIn());
    const { router } = renderRoutes('/settings/personal', {
      'billing.getDefaultBillingAccount': () => testBillingAccount(),
    });
    expect(await screen.findByRole('heading', { name: 'Rechnungs- & Praxisdaten' })).toBeTruthy();
    await router.navigate('/settings/finance-categories');
    expect(await screen.findByRole('heading', { name: 'Rechnungsnummerierung fortsetzen' })).toBeTruthy();
  }, 20_000);
});
