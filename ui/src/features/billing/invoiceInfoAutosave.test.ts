import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../core/invoke';
import { fakeCore } from '../../test/fakeCore';
import type { UpdateInvoiceInfoRequest } from './billingCommands';
import { testBillingAccount } from './billingTestData';
import { Autosave } from '../../core/autosave/autosave';
import { INVOICE_INFO_AUTOSAVE_DELAY_MS, invoiceInfoAutosaveOptions } from './invoiceInfoAutosave';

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
  const saved: string[] = [];
  const ibanRefusals: (string | null)[] = [];
  const save = new Autosave(
    'acc-1',
    invoiceInfoAutosaveOptions({
      onSaved: (s) => saved.push(s.practiceName ?? ''),
      onIbanRefused: (e) => ibanRefusals.push(e?.code ?? null),
    }),
  );
  return { save, saved, ibanRefusals };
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

});
