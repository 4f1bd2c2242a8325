import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../core/invoke';
import { fakeCore } from '../../test/fakeCore';
import type { UpdateInvoiceInfoRequest } from './billingCommands';
import { testBillingAccount } from './billingTestData';
import { INVOICE_INFO_AUTOSAVE_DELAY_MS, InvoiceInfoAutosave, RETRY_DELAYS_MS, type AutosaveStatus } from './invoiceInfoAutosave';

const failure = (kind: string, code: string, expected: boolean) =>
  new CommandError({ kind, code, message: code, expected });

/** The core's update: answers from `answers` in turn (an error is thrown), then succeeds. */
function core(answers: (CommandError | 'ok')[] = []) {
  const queue = [...answers];
  return fakeCore({
    'billing.updateInvoiceInformation': (args) => {
      const next = queue.shift() ?? 'ok';
      if (next !== 'ok') throw next;
      return testBillingAccount({ practiceName: (args.practiceName as string | null) ?? null });
    },
  });
}

const sent = (c: ReturnType<typeof fakeCore>) =>
  c.calls.filter((call) => call.command === 'billing.updateInvoiceInformation').map((call) => call.args);

function autosave() {
  const statuses: [AutosaveStatus, string | null, boolean][] = [];
  const saved: string[] = [];
  const ibanRefusals: (string | null)[] = [];
  const save = new InvoiceInfoAutosave('acc-1', {
    onSaved: (s) => saved.push(s.practiceName ?? ''),
    onIbanRefused: (e) => ibanRefusals.push(e?.code ?? null),
    onStatus: (status, error, retrying) => statuses.push([status, error?.code ?? null, retrying]),
  });
  return { save, statuses, saved, ibanRefusals };
}

const request = (practiceName: string, extra: UpdateInvoiceInfoRequest = {}): UpdateInvoiceInfoRequest => ({
  practiceName,
  lastName: null,
  ...extra,
});

describe('invoice data autosave', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('sends the newest form once, 1 s after the last change', async () => {
    const c = core();
    const { save, saved } = autosave();
    save.change(request('P'));
    await vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS - 1);
    save.change(request('Praxis'));
    await vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS - 1);
    expect(sent(c)).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent(c)).toEqual([{ accountId: 'acc-1', practiceName: 'Praxis', lastName: null }]);
    expect(saved).toEqual(['Praxis']);
  });

  it('keeps a failed save and tries again with growing pauses until it goes through', async () => {
    const broken = failure('DatabaseFailure', 'DATABASE_ERROR', false);
    const c = core([broken, broken]);
    const { save, statuses, saved } = autosave();
    save.change(request('Praxis'));
    await vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS);
    expect(sent(c)).toHaveLength(1);
    expect(statuses.at(-1)).toEqual(['error', 'DATABASE_ERROR', true]);
    expect(save.hasPending()).toBe(true);

    await vi.advanceTimersByTimeAsync(RETRY_DELAYS_MS.first);
    expect(sent(c)).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(RETRY_DELAYS_MS.first);
    expect(sent(c)).toHaveLength(2); // the second pause is twice as long
    await vi.advanceTimersByTimeAsync(RETRY_DELAYS_MS.first);
    expect(sent(c)).toHaveLength(3);
    expect(saved).toEqual(['Praxis']);
    expect(statuses.at(-1)).toEqual(['idle', null, false]);
    await vi.advanceTimersByTimeAsync(RETRY_DELAYS_MS.max * 2);
    expect(sent(c)).toHaveLength(3);
  });

  it('"retry now" sends at once, and a newer change replaces what failed', async () => {
    const c = core([failure('NetworkFailure', 'NETWORK_ERROR', false)]);
    const { save } = autosave();
    save.change(request('Alt'));
    await vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS);
    save.change(request('Neu'));
    await save.flush();
    expect(sent(c).map((a) => a.practiceName)).toEqual(['Alt', 'Neu']);
    await vi.advanceTimersByTimeAsync(RETRY_DELAYS_MS.max);
    expect(sent(c)).toHaveLength(2);
  });

  it('a refused value is not retried: the user has to change it', async () => {
    const c = core([failure('ValidationFailure', 'PAYMENT_DEADLINE_INVALID', true)]);
    const { save, statuses } = autosave();
    save.change(request('Praxis', { paymentDeadlineInDays: 99999 }));
    await vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS + RETRY_DELAYS_MS.max);
    expect(sent(c)).toHaveLength(1);
    expect(statuses.at(-1)).toEqual(['error', 'PAYMENT_DEADLINE_INVALID', false]);
  });

  it.each(['IBAN_INVALID', 'IBAN_ALREADY_IN_USE'])('a refused IBAN (%s) does not hold back the other fields', async (code) => {
    const c = core([failure('ValidationFailure', code, true)]);
    const { save, saved, ibanRefusals } = autosave();
    save.change(request('Praxis', { iban: 'AT621904300234573201' }));
    await vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS);
    expect(sent(c)).toEqual([
      { accountId: 'acc-1', practiceName: 'Praxis', lastName: null, iban: 'AT621904300234573201' },
      { accountId: 'acc-1', practiceName: 'Praxis', lastName: null },
    ]);
    expect(saved).toEqual(['Praxis']);
    expect(ibanRefusals).toEqual([code]);
  });

  it('flush writes what is pending at once; after a data reset nothing pending goes out', async () => {
    const c = core();
    const first = autosave();
    first.save.change(request('Vor dem Abmelden'));
    await first.save.flush();
    expect(sent(c).map((a) => a.practiceName)).toEqual(['Vor dem Abmelden']);

    const second = autosave();
    second.save.change(request('Zu spät'));
    second.save.discard();
    await second.save.flush();
    await vi.advanceTimersByTimeAsync(INVOICE_INFO_AUTOSAVE_DELAY_MS * 2);
    expect(sent(c)).toHaveLength(1);
  });
});
