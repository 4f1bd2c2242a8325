import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../core/invoke';
import { fakeCore } from '../../test/fakeCore';
import { initI18n } from '../../i18n';
import { useMainServicesStore } from './catalogStore';
import { ServiceEntryDialog } from './ServiceEntryDialog';
import type { MainService } from './servicesCommands';

function mainService(overrides: Partial<MainService> = {}): MainService {
  return {
    id: 'm1',
    userId: 'u1',
    kind: 'main',
    title: 'Einzeltherapie',
    description: null,
    unitDurationMinutes: 50,
    pricePerUnit: 90,
    source: 'custom',
    sourceCode: null,
    sourceEntryId: null,
    defaultMultiplier: 1,
    multiplierOptions: null,
    maxStandardMultiplier: null,
    taxRate: null,
    taxParagraph: null,
    category: null,
    isActive: true,
    createdAt: 0,
    updatedAt: 0,
    ...overrides,
  };
}

/** A core that stores what it is sent, answering like the real one for the fields the dialog sends. */
function catalogCore() {
  return fakeCore({
    'services.taxRateChoices': () => ({ percentages: [0, 10, 13, 19, 20], fromBillingAccount: false }),
    'services.create': (args) => mainService({ id: 'new', title: String(args.title), taxRate: args.taxRate as number | null }),
    'services.update': (args) => mainService({ id: String(args.id), title: String(args.title), taxRate: args.taxRate as number | null }),
  });
}

async function openDialog(entry?: MainService) {
  const onClose = vi.fn();
  render(<ServiceEntryDialog kind="main" entry={entry} onClose={onClose} />);
  // The rate choices have arrived once the 20 % option is there.
  await screen.findByRole('option', { name: '20 %' });
  return { onClose, user: userEvent.setup({ delay: null }) };
}

beforeEach(() => {
  initI18n('en');
  useMainServicesStore.setState({ services: [], loaded: false, error: null });
});

describe('service entry dialog', { timeout: 20_000 }, () => {
  it.each([
    { name: 'a new entry without a chosen rate', entry: undefined, choose: null, sent: null },
    { name: 'an entry whose rate is unset', entry: mainService({ taxRate: null }), choose: null, sent: null },
    { name: 'choosing 0 % on an unset entry', entry: mainService({ taxRate: null }), choose: '0', sent: 0 },
    { name: 'choosing 20 %', entry: undefined, choose: '20', sent: 0.2 },
    { name: 'going back to the account default', entry: mainService({ taxRate: 0.2 }), choose: '', sent: null },
    { name: 'a rate the account does not list', entry: mainService({ taxRate: 0.07 }), choose: null, sent: 0.07 },
  ])('sends the tax rate as chosen: $name', async ({ entry, choose, sent }) => {
    const core = catalogCore();
    const { onClose, user } = await openDialog(entry);
    const rate = screen.getByLabelText('Tax rate');
    if (entry?.taxRate == null) expect(rate).toHaveProperty('value', '');
    if (choose !== null) await user.selectOptions(rate, choose);
    if (!entry) {
      await user.type(screen.getByLabelText('Title'), 'K');
      await user.type(screen.getByLabelText('Price per unit'), '45');
    }
    await user.click(screen.getByRole('button', { name: 'Save' }));

    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const saved = core.calls.find((c) => c.command === (entry ? 'services.update' : 'services.create'))!;
    expect(saved.args.taxRate).toBe(sent);
  });

  it.each([
    { language: 'de', typed: '23,45', sent: '23.45' },
    { language: 'de', typed: '1.234,50 €', sent: '1234.5' },
    { language: 'de', typed: '0,5', sent: '0.5' },
    { language: 'en', typed: '23.45', sent: '23.45' },
    { language: 'en', typed: '1,234.50', sent: '1234.5' },
  ] as const)('$language: a price typed as "$typed" stays as typed and is sent as $sent', async ({ language, typed, sent }) => {
    initI18n(language);
    const core = catalogCore();
    const { user } = await openDialog();
    await user.type(screen.getByLabelText(language === 'de' ? 'Bezeichnung' : 'Title'), 'X');
    const price = screen.getByLabelText(language === 'de' ? 'Preis pro Einheit' : 'Price per unit');
    await user.type(price, typed);
    expect(price).toHaveProperty('value', typed);
    await user.click(screen.getByRole('button', { name: language === 'de' ? 'Speichern' : 'Save' }));
    await waitFor(() => expect(core.count('services.create')).toBe(1));
    expect(core.calls.find((c) => c.command === 'services.create')!.args).toMatchObject({ pricePerUnit: sent, unitDurationMinutes: '50' });
  });

  it.each([
    { field: 'Price per unit', typed: '-2 3,4.5e', reason: 'Please enter a value greater than zero.' },
    { field: 'Price per unit', typed: 'zwölf', reason: 'Please enter a number only, e.g. 23.45.' },
    { field: 'Duration (min)', typed: '50,5', reason: 'Please enter a whole number without decimals.' },
    { field: 'Duration (min)', typed: '0', reason: 'Please enter a number from 1 to 1440.' },
  ])('refuses $typed in "$field" at the field and sends nothing', async ({ field, typed, reason }) => {
    const core = catalogCore();
    const { onClose, user } = await openDialog(mainService());
    const input = screen.getByLabelText(field);
    await user.clear(input);
    await user.type(input, typed);
    await user.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByText(reason)).toBeTruthy();
    expect(input.getAttribute('aria-invalid')).toBe('true');
    expect(input).toHaveProperty('value', typed);
    expect(core.count('services.update')).toBe(0);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('shows a stored price with the German decimal comma', async () => {
    initI18n('de');
    catalogCore();
    await openDialog(mainService({ pricePerUnit: 23.45 }));
    expect(screen.getByLabelText('Preis pro Einheit')).toHaveProperty('value', '23,45');
  });

  it("shows the core's verdict per field and stays open", async () => {
    const core = fakeCore({
      'services.taxRateChoices': () => ({ percentages: [0, 20], fromBillingAccount: true }),
      'services.create': () => {
        throw new CommandError(
          { kind: 'ValidationFailure', code: 'INVALID_SERVICE', message: 'Invalid service', expected: true },
          { fieldErrors: { title: 'required', pricePerUnit: 'positive' } },
        );
      },
    });
    const { onClose, user } = await openDialog();
    // Before the first save nothing is marked.
    expect(screen.queryByText('This field is required.')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Save' }));

    expect(await screen.findByText('This field is required.')).toBeTruthy();
    expect(screen.getByText('Please enter a value greater than zero.')).toBeTruthy();
    expect(screen.getByLabelText('Title').getAttribute('aria-invalid')).toBe('true');
    expect(onClose).not.toHaveBeenCalled();
    expect(core.count('services.create')).toBe(1);
  });

  it('offers the category only as it is stored while finance categories do not exist', async () => {
    catalogCore();
    await openDialog(mainService({ category: { builtinKey: 'income_psychotherapy_fee', customCategoryId: null } }));
    const category = screen.getByLabelText('Category');
    expect(category).toHaveProperty('disabled', true);
    expect(category).toHaveProperty('value', 'income_psychotherapy_fee');
  });
});
