import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { flushPendingSaves } from '../../core/events/pendingSaves';
import { CommandError } from '../../core/invoke';
import { applyAuth, baseHandlers, signedIn } from '../../test/app';
import { fakeCore } from '../../test/fakeCore';
import { PersonalSettings } from '../settings/PersonalSettings';
import { useAuthStore } from '../../core/session/authStore';
import type { BillingAccountSummary } from './billingCommands';
import { testBillingAccount } from './billingTestData';
import { caretAfter, displayIban } from './IbanInput';
import { INVOICE_INFO_AUTOSAVE_DELAY_MS } from './invoiceInfoAutosave';

/** A core holding one account that answers reads and updates like the real one for these fields. */
function billingHandlers(start: BillingAccountSummary | null = testBillingAccount()) {
  let stored = start;
  return {
    'billing.getDefaultBillingAccount': () => stored,
    'billing.getBillingAccountById': () => stored,
    'billing.updateInvoiceInformation': (args: Record<string, unknown>) => {
      if (args.iban === 'AT621904300234573201') {
        throw new CommandError({ kind: 'ValidationFailure', code: 'IBAN_INVALID', message: 'IBAN is not valid', expected: true });
      }
      const { accountId: _id, ...change } = args;
      stored = { ...stored!, ...change } as BillingAccountSummary;
      return stored;
    },
    'auth.logout': () => ({ ...signedIn(), status: 'none', user: null }),
  };
}

const updates = (core: { calls: { command: string; args: Record<string, unknown> }[] }) =>
  core.calls.filter((c) => c.command === 'billing.updateInvoiceInformation').map((c) => c.args);
const input = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, value: string) => fireEvent.change(input(label), { target: { value } });

function renderPersonalSettings(handlers: Parameters<typeof fakeCore>[0]) {
  applyAuth(signedIn());
  const core = fakeCore({ ...baseHandlers, ...handlers });
  render(
    <StrictMode>
      <PersonalSettings />
    </StrictMode>,
  );
  return { core };
}

async function openPersonalSettings(handlers = billingHandlers()) {
  const view = renderPersonalSettings(handlers);
  await screen.findByLabelText('Praxisname');
  return view;
}

describe('IBAN field', () => {
  it.each([
    ['at611904', 'AT61 1904'],
    ['AT61 1904 3002 3457 3201', 'AT61 1904 3002 3457 3201'],
    ['DE89370400440532013000', 'DE89 3704 0044 0532 0130 00'],
    ['DE89370400440532013000999', 'DE89 3704 0044 0532 0130 00'],
  ])('shows %s as %s', (typed, shown) => {
    expect(displayIban(typed)).toBe(shown);
  });

  it.each([
    ['AT61 1904', 0, 0],
    ['AT61 1904', 4, 4],
    ['AT61 1904', 5, 6],
    ['AT61 1904', 8, 9],
  ])('in %s the cursor after %i characters stands at %i', (formatted, count, caret) => {
    expect(caretAfter(formatted, count)).toBe(caret);
  });
});

describe('invoice data (settings → personal)', () => {
  beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: true }));
  afterEach(() => {
    vi.useRealTimers();
    appEvents.emit('data-reset');
  });

  it('shows the account, names example values in the warning and saves the whole form 1 s after the last change', async () => {
    const { core } = await openPersonalSettings();
    expect(input('Name').value).toBe('Maria Musterfrau');
    expect(input('IBAN').value).toBe('AT61 1904 3002 3457 3201');
    const warning = screen.getByText(/sichtbare Platzhalter/).parentElement!;
    expect(within(warning).getAllByText(/noch der Beispielwert/)).toHaveLength(3);
    expect(within(warning).getByText('IBAN (SEPA-QR-Code)')).toBeTruthy();

    type('Name', 'Clara Huber');
    type('Praxisname', '   ');
    type('IBAN', 'de89 3704 0044 0532 0130 00');
    type('Zahlungsfrist (Tage)', '');
    expect(screen.getByText('Wird gespeichert …')).toBeTruthy();
    expect(updates(core)).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS));
    expect(updates(core)).toEqual([
      {
        accountId: 'acc-1',
        firstName: 'Clara Huber',
        lastName: null,
        practiceName: null,
        addressLine1: 'Musterstraße 12',
        addressLine2: '1010 Wien',
        addressLine3: null,
        psychotherapyMethod: 'Verhaltenstherapie',
        profession: 'Psychotherapeutin',
        iban: 'DE89370400440532013000',
        bankAccountName: null,
        email: null,
        phone: null,
        website: null,
        invoiceHeading: null,
      },
    ]);
    expect(input('IBAN').value).toBe('DE89 3704 0044 0532 0130 00');
  });

  it.each([
    ['0', 'Bitte geben Sie eine Zahl von 1 bis 9999 ein.'],
    ['-1', 'Bitte geben Sie eine Zahl von 1 bis 9999 ein.'],
    ['14,5', 'Bitte geben Sie eine ganze Zahl ohne Komma ein.'],
    ['14.5', 'Bitte geben Sie eine ganze Zahl ohne Komma ein.'],
    ['abc', 'Bitte geben Sie nur eine Zahl ein, z. B. 23,45.'],
    ['', 'Bitte geben Sie eine Zahl ein.'],
  ])('a payment deadline of "%s" is marked at the field and neither sent nor stored', async (typed, reason) => {
    const handlers = billingHandlers();
    const { core } = await openPersonalSettings(handlers);
    type('Zahlungsfrist (Tage)', typed);
    type('Praxisname', 'Praxis am Park');
    await act(() => vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS));
    expect(input('Zahlungsfrist (Tage)').value).toBe(typed);
    expect(input('Zahlungsfrist (Tage)').getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByText(reason).id).toBe(input('Zahlungsfrist (Tage)').getAttribute('aria-describedby'));
    expect(updates(core)).toHaveLength(1);
    expect(updates(core)[0]).not.toHaveProperty('paymentDeadlineInDays');
    expect(handlers['billing.getDefaultBillingAccount']()!.paymentDeadlineInDays).toBe(21);
  });

  it('a whole deadline is sent as a number, and a deadline the core refuses is marked at the field', async () => {
    const handlers = billingHandlers();
    const { core } = await openPersonalSettings({
      ...handlers,
      'billing.updateInvoiceInformation': (args: Record<string, unknown>) => {
        if (args.paymentDeadlineInDays === 999) {
          throw new CommandError({ kind: 'ValidationFailure', code: 'PAYMENT_DEADLINE_INVALID', message: 'no', expected: true });
        }
        return handlers['billing.updateInvoiceInformation'](args);
      },
    });
    type('Zahlungsfrist (Tage)', '30');
    await act(() => vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS));
    expect(updates(core).at(-1)!.paymentDeadlineInDays).toBe(30);
    expect(await screen.findByText('Gespeichert')).toBeTruthy();

    type('Zahlungsfrist (Tage)', '999');
    await act(() => vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS));
    expect(input('Zahlungsfrist (Tage)').getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByText('Die Zahlungsfrist muss eine ganze Zahl von 1 bis 9999 Tagen sein.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Nicht gespeichert – erneut versuchen' })).toBeTruthy();
  });

  it('a refused IBAN is marked at the field while the other fields are saved', async () => {
    const { core } = await openPersonalSettings();
    type('Praxisname', 'Praxis am Park');
    type('IBAN', 'AT62 1904 3002 3457 3201');
    await act(() => vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS));
    expect(updates(core)).toHaveLength(2);
    expect(updates(core)[1]).not.toHaveProperty('iban');
    expect(updates(core)[1]!.practiceName).toBe('Praxis am Park');
    expect(screen.getByText('Diese IBAN ist ungültig. Bitte prüfen Sie die Eingabe.')).toBeTruthy();
    expect(input('IBAN').getAttribute('aria-invalid')).toBe('true');
  });

  it('logout writes the pending change before the core logs out', async () => {
    const { core } = await openPersonalSettings();
    type('Praxisname', 'Praxis am Park');
    await act(() => useAuthStore.getState().logout());
    const order = core.calls.map((c) => c.command).filter((c) => c === 'billing.updateInvoiceInformation' || c === 'auth.logout');
    expect(order).toEqual(['billing.updateInvoiceInformation', 'auth.logout']);
    expect(updates(core)[0]!.practiceName).toBe('Praxis am Park');
  });

  it('closing the window writes the pending change at once; after a data reset nothing more goes out', async () => {
    const { core } = await openPersonalSettings();
    type('Telefon', '+43 1 234');
    await act(() => flushPendingSaves());
    expect(updates(core).map((u) => u.phone)).toEqual(['+43 1 234']);

    type('Telefon', '+43 1 999');
    act(() => appEvents.emit('data-reset'));
    await act(() => vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS * 3));
    expect(updates(core)).toHaveLength(1);
  });

  it('without an account: the reason and a retry of the account set-up with the user\'s country', async () => {
    let created = false;
    const handlers = {
      ...billingHandlers(null),
      'billing.getDefaultBillingAccount': () => (created ? testBillingAccount() : null),
      'billing.getBootstrapFailure': () => (created ? null : 'database is locked'),
      'billing.bootstrapBillingAccount': () => {
        created = true;
        return { accountId: 'acc-1' };
      },
    };
    const { core } = renderPersonalSettings(handlers);
    expect(await screen.findByText('Ihr Abrechnungskonto konnte nicht eingerichtet werden')).toBeTruthy();
    // The login's reason.
    expect(await screen.findByText('database is locked')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Erneut versuchen' }));
    expect(await screen.findByLabelText('Praxisname')).toBeTruthy();
    expect(core.calls.find((c) => c.command === 'billing.bootstrapBillingAccount')?.args).toEqual({ countryCode: 'AT' });
  });
});
