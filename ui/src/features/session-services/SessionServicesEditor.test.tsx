import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { beforeEach, describe, expect, it } from 'vitest';
import { CommandError } from '../../core/invoke';
import { initI18n } from '../../i18n';
import { fakeCore } from '../../test/fakeCore';
import { useAdditionalServicesStore, useMainServicesStore } from '../services/catalogStore';
import type { ServiceTemplate } from '../service_templates/serviceTemplatesCommands';
import { useServiceTemplatesStore } from '../service_templates/serviceTemplatesStore';
import { SessionServicesEditor } from './SessionServicesEditor';
import { additionalLineOf, catalogMainOf, detailOf, mainLineOf, sessionOf } from './testFixtures';
import type { SessionDetail } from './types';

type Handlers = Parameters<typeof fakeCore>[0];

function Owner({ initial }: { initial: SessionDetail }) {
  const [detail, setDetail] = useState(initial);
  return <SessionServicesEditor detail={detail} onDetailChange={setDetail} />;
}

function renderEditor(detail: SessionDetail, handlers: Handlers = {}, templates: ServiceTemplate[] = []) {
  const core = fakeCore({
    'service_templates.getAll': () => templates,
    'services.getAll': (args) => (args.kind === 'main' ? [catalogMainOf({ taxParagraph: '§ 6 Abs. 1 Z 19 UStG' })] : []),
    'services.taxRateChoices': () => ({ percentages: [0, 10, 20], fromBillingAccount: true }),
    'profiles.getCoverageProviders': () => [],
    ...handlers,
  });
  render(<Owner initial={detail} />);
  return { core, user: userEvent.setup({ delay: null }) };
}

const template = (overrides: Partial<ServiceTemplate>): ServiceTemplate => ({
  id: 't1',
  userId: 'u1',
  name: 'Standard',
  description: null,
  isDefault: false,
  createdAt: 0,
  updatedAt: 0,
  mainService: null,
  additionalServices: [],
  ...overrides,
});

beforeEach(() => {
  useMainServicesStore.setState({ services: [], loaded: false, isLoading: false, error: null });
  useAdditionalServicesStore.setState({ services: [], loaded: false, isLoading: false, error: null });
  useServiceTemplatesStore.setState({ templates: [], loaded: false, isLoading: false, error: null });
});

const withVat = detailOf({
  mainService: mainLineOf({ taxRate: 0.2 }),
  additionalServices: [additionalLineOf({ isSelected: false, price: 12.5, quantity: 2, lineNet: '25.00' })],
  totals: { net: '90.00', vat: '18.00', gross: '108.00', amount: '108.00' },
});
const withoutVat = detailOf({
  mainService: mainLineOf({ pricePerUnit: 6.125, lineNet: '6.13' }),
  totals: { net: '6.13', vat: '0.00', gross: '6.13', amount: '6.13' },
});

describe('session services editor', { timeout: 20_000 }, () => {
  it.each([
    { language: 'de', detail: withVat, net: '90,00 €', vat: '18,00 €', gross: '108,00 €', vatLabel: 'USt', unselected: '25,00 €' },
    { language: 'en', detail: withVat, net: '90.00 €', vat: '18.00 €', gross: '108.00 €', vatLabel: 'VAT', unselected: '25.00 €' },
    { language: 'de', detail: withoutVat, net: null, vat: null, gross: '6,13 €', vatLabel: null, unselected: null },
  ] as const)('$language: totals net $net, VAT $vat, gross $gross', async ({ language, detail, net, vat, gross, vatLabel, unselected }) => {
    initI18n(language);
    renderEditor(detail);
    expect(screen.getByTestId('total-gross').textContent).toBe(gross);
    expect(screen.queryByTestId('total-net')?.textContent ?? null).toBe(net);
    expect(screen.queryByTestId('total-vat')?.textContent ?? null).toBe(vat);
    if (vatLabel) expect(screen.getByTestId('total-vat').previousElementSibling?.textContent).toBe(vatLabel);
    if (unselected) {
      // An unselected line shows its own total but is not counted (the core's sums above).
      const row = screen.getByTestId('additional-line');
      expect(row.className).toContain('ssv-row-unselected');
      expect(within(row).getByTestId('line-net').textContent).toBe(unselected);
      expect(within(row).getByRole('checkbox')).toHaveProperty('checked', false);
    }
  });

  it('switching a line on sends the whole line with isSelected and shows the new totals', async () => {
    const { core, user } = renderEditor(withVat, {
      'sessions.updateAdditionalService': (args) => ({
        ...withVat,
        additionalServices: [additionalLineOf({ isSelected: true, price: 12.5, quantity: 2, lineNet: '25.00' })],
        totals: { net: '115.00', vat: '18.00', gross: '133.00', amount: '133.00' },
        _args: args,
      }),
    });
    await user.click(screen.getByRole('checkbox', { name: '„Bericht“ einbeziehen' }));
    await waitFor(() => expect(screen.getByTestId('total-gross').textContent).toBe('133,00 €'));
    const sent = core.calls.find((c) => c.command === 'sessions.updateAdditionalService')!.args;
    expect(sent).toMatchObject({ id: 'al1', line: { title: 'Bericht', price: 12.5, quantity: 2, isSelected: true } });
  });

  it('shows a billed session read-only and writes nothing', async () => {
    const billed = detailOf({
      ...withVat,
      session: sessionOf({ isBilled: true, isBilledOrInvoiced: true, billedAt: 1773400000, templateChoice: 'untouched' }),
      coverageProviders: [{ id: 'c1', sessionId: 's1', coverageProviderId: 'cp1', useSessionCount: 1.5 }],
    });
    const { core } = renderEditor(billed, {
      'profiles.getCoverageProviders': () => [
        { id: 'cp1', profileId: 'p1', name: 'ÖGK', createdAt: 0, totalUnits: 10, usedUnits: 1.5, remainingUnits: 8.5, usagePercent: 15 },
        { id: 'cp2', profileId: 'p1', name: 'BVAEB', createdAt: 0, totalUnits: 5, usedUnits: 0, remainingUnits: 5, usagePercent: 0 },
      ],
    }, [template({ isDefault: true })]);
    expect(await screen.findByText('ÖGK')).toBeTruthy();
    expect(screen.getByText(/ist abgerechnet/)).toBeTruthy();
    expect(screen.getByText('1,5')).toBeTruthy();
    for (const input of screen.getAllByRole('textbox')) expect(input).toHaveProperty('disabled', true);
    for (const box of screen.getAllByRole('checkbox')) expect(box).toHaveProperty('disabled', true);
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.queryByLabelText('Suchen, um eine Leistung hinzuzufügen …')).toBeNull();
    expect(core.calls.filter((c) => c.command.startsWith('sessions.'))).toEqual([]);
  });

  it.each([
    { scope: 'Nur diese Sitzung', typedRate: null, lineRate: null, catalog: null },
    { scope: 'Im Katalog speichern', typedRate: null, lineRate: null, catalog: { taxRate: null } },
    { scope: 'Im Katalog speichern', typedRate: '0', lineRate: 0, catalog: { taxRate: 0 } },
    { scope: 'Im Katalog speichern', typedRate: '20', lineRate: 0.2, catalog: { taxRate: 0.2 } },
  ])('edit dialog, "$scope", rate typed $typedRate: line rate $lineRate', async ({ scope, typedRate, lineRate, catalog }) => {
    const detail = detailOf({ mainService: mainLineOf(), totals: { net: '90.00', vat: '0.00', gross: '90.00', amount: '90.00' } });
    const { core, user } = renderEditor(detail, {
      'sessions.updateMainService': (args) => ({
        ...detail,
        mainService: mainLineOf({ pricePerUnit: 95, lineNet: '95.00' }),
        totals: { net: '95.00', vat: '0.00', gross: '95.00', amount: '95.00' },
        _args: args,
      }),
      'services.update': (args) => catalogMainOf({ pricePerUnit: Number(args.pricePerUnit) }),
    });
    await user.click(screen.getByRole('button', { name: 'Bearbeiten' }));
    const dialog = await screen.findByRole('dialog');
    const price = within(dialog).getByLabelText('Preis pro Einheit');
    await user.clear(price);
    await user.type(price, '95');
    if (typedRate !== null) await user.type(within(dialog).getByLabelText('Steuersatz'), typedRate);
    await user.click(within(dialog).getByRole('radio', { name: new RegExp(scope) }));
    await user.click(within(dialog).getByRole('button', { name: 'Speichern' }));

    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.getByTestId('total-gross').textContent).toBe('95,00 €');
    const line = core.calls.find((c) => c.command === 'sessions.updateMainService')!.args.line as Record<string, unknown>;
    expect(line).toMatchObject({ title: 'Einzeltherapie', pricePerUnit: 95, units: 1, mainServiceId: 'm1', taxRate: lineRate, category: null });
    const update = core.calls.find((c) => c.command === 'services.update');
    if (!catalog) {
      expect(update).toBeUndefined();
    } else {
      // The catalog keeps its tax paragraph; the rate goes as set, unset stays unset.
      expect(update!.args).toMatchObject({ kind: 'main', id: 'm1', pricePerUnit: '95', taxParagraph: '§ 6 Abs. 1 Z 19 UStG', ...catalog });
    }
  });

  it('a failed catalog update keeps the saved line and says so', async () => {
    const detail = detailOf({ mainService: mainLineOf() });
    const { core, user } = renderEditor(detail, {
      'sessions.updateMainService': () => ({ ...detail, mainService: mainLineOf({ title: 'Neu' }) }),
      'services.update': () => {
        throw new CommandError({ kind: 'StorageFailure', code: 'DISK_FULL', message: 'disk full', expected: true });
      },
    });
    await user.click(screen.getByRole('button', { name: 'Bearbeiten' }));
    const dialog = await screen.findByRole('dialog');
    await user.clear(within(dialog).getByLabelText('Bezeichnung der Leistung'));
    await user.type(within(dialog).getByLabelText('Bezeichnung der Leistung'), 'Neu');
    await user.click(within(dialog).getByRole('radio', { name: /Im Katalog speichern/ }));
    await user.click(within(dialog).getByRole('button', { name: 'Speichern' }));
    await waitFor(() => expect(core.count('services.update')).toBe(1));
    expect(await screen.findByText('Neu')).toBeTruthy();
    const { useSnackbarStore } = await import('../../shared/toasts/snackbar');
    await waitFor(() => expect(useSnackbarStore.getState().items.map((i) => i.message)).toContain('Die Sitzung wurde gespeichert, der Katalogeintrag aber nicht geändert.'));
  });

  it.each([
    { code: 'SESSION_BILLED', text: 'Diese Sitzung ist abgerechnet. Ihre Leistungen können nicht mehr geändert werden.' },
    { code: 'STORAGE_FAILED', text: 'Die Leistungen konnten nicht gespeichert werden. Bitte versuchen Sie es erneut.' },
  ])('a refused write ($code) keeps the last lines and says why', async ({ code, text }) => {
    const { user } = renderEditor(withVat, {
      'sessions.deleteAdditionalService': () => {
        throw new CommandError({ kind: 'ValidationFailure', code, message: code, expected: true });
      },
    });
    await user.click(screen.getByRole('button', { name: '„Bericht“ löschen' }));
    expect((await screen.findByRole('alert')).textContent).toBe(text);
    expect(screen.getByTestId('additional-line')).toBeTruthy();
    expect(screen.getByTestId('total-gross').textContent).toBe('108,00 €');
  });

  it('refuses an empty title and a price of 0 in the dialog and sends nothing', async () => {
    const { core, user } = renderEditor(detailOf());
    await user.click(screen.getByRole('button', { name: /Hauptleistung wählen/ }));
    await user.click(await screen.findByRole('option', { name: 'Eigene Leistung anlegen …' }));
    const dialog = await screen.findByRole('dialog');
    await user.type(within(dialog).getByLabelText('Preis pro Einheit'), '0');
    await user.click(within(dialog).getByRole('button', { name: 'Speichern' }));
    expect(within(dialog).getByText('Dieses Feld ist erforderlich.')).toBeTruthy();
    expect(within(dialog).getByText('Bitte geben Sie einen Wert größer als null ein.')).toBeTruthy();
    expect(core.count('sessions.setMainService')).toBe(0);
  });

  it.each([
    { name: 'an untouched bare session gets the default template once', choice: 'untouched', applies: 1 },
    { name: '"No template" is kept', choice: 'none', applies: 0 },
  ] as const)('$name', async ({ choice, applies }) => {
    const bare = detailOf({ session: sessionOf({ templateChoice: choice }) });
    const applied = detailOf({
      session: sessionOf({ templateChoice: 'applied', selectedTemplateId: 't1', selectedTemplateName: 'Standard' }),
      mainService: mainLineOf(),
      totals: { net: '90.00', vat: '0.00', gross: '90.00', amount: '90.00' },
    });
    const { core } = renderEditor(bare, { 'sessions.applyDefaultTemplate': () => ({ applied: true, detail: applied }) }, [
      template({ isDefault: true }),
    ]);
    await waitFor(() => expect(useServiceTemplatesStore.getState().loaded).toBe(true));
    if (applies) expect(await screen.findByRole('button', { name: /Leistungsvorlage: Standard/ })).toBeTruthy();
    else expect(await screen.findByRole('button', { name: /Leistungsvorlage: Keine Vorlage/ })).toBeTruthy();
    expect(core.count('sessions.applyDefaultTemplate')).toBe(applies);
  });
});

describe('pickers', { timeout: 20_000 }, () => {
  it('applies a template and "No template" from the menu', async () => {
    const detail = detailOf({ session: sessionOf({ templateChoice: 'applied', selectedTemplateId: 'gone', selectedTemplateName: 'Alt' }) });
    const { core, user } = renderEditor(
      detail,
      {
        'sessions.applyTemplate': (args) => detailOf({ session: sessionOf({ templateChoice: 'applied', selectedTemplateId: String(args.templateId) }) }),
        'sessions.chooseNoTemplate': () => detailOf({ session: sessionOf({ templateChoice: 'none' }) }),
      },
      [template({ id: 't2', name: 'Zweitgespräch' }), template({ id: 't1', name: 'Erstgespräch', isDefault: true })],
    );
    // A deleted applied template shows by its stored name.
    await user.click(await screen.findByRole('button', { name: 'Leistungsvorlage: Alt' }));
    const entries = screen.getAllByRole('menuitemradio').map((e) => e.textContent);
    expect(entries).toEqual(['Keine Vorlage', '✓Alt', 'Erstgespräch · Standard', 'Zweitgespräch']);
    await user.keyboard('{ArrowDown}{Enter}');
    await waitFor(() => expect(core.calls.find((c) => c.command === 'sessions.applyTemplate')?.args).toEqual({ sessionId: 's1', templateId: 't1' }));
    await user.click(await screen.findByRole('button', { name: 'Leistungsvorlage: Erstgespräch' }));
    await user.click(screen.getByRole('menuitemradio', { name: /Keine Vorlage/ }));
    expect(await screen.findByRole('button', { name: 'Leistungsvorlage: Keine Vorlage' })).toBeTruthy();
    expect(core.count('sessions.chooseNoTemplate')).toBe(1);
  });

  it('picks a main service by typing and Enter', async () => {
    const { core, user } = renderEditor(detailOf(), {
      'services.getAll': (args) =>
        args.kind === 'main'
          ? [catalogMainOf({ id: 'm1', title: 'Einzeltherapie' }), catalogMainOf({ id: 'm2', title: 'Paartherapie' }), catalogMainOf({ id: 'm3', title: 'Paar alt', isActive: false })]
          : [],
      'sessions.setMainServiceFromCatalog': () => detailOf({ mainService: mainLineOf({ mainServiceId: 'm2', title: 'Paartherapie' }) }),
    });
    await user.click(screen.getByRole('button', { name: /Hauptleistung wählen/ }));
    await user.type(screen.getByRole('combobox', { name: 'Suchen …' }), 'PAAR');
    expect(screen.getAllByRole('option').map((o) => o.textContent?.replace(/\s+/g, ' '))).toEqual([
      'Eigene Leistung anlegen …',
      'Paartherapie 50 min — 90,00 €',
    ]);
    await user.keyboard('{ArrowDown}{Enter}');
    expect(await screen.findByRole('button', { name: /Paartherapie/ })).toBeTruthy();
    expect(core.calls.find((c) => c.command === 'sessions.setMainServiceFromCatalog')!.args).toEqual({ sessionId: 's1', mainServiceId: 'm2' });
  });
});

describe('coverage and additional search', { timeout: 20_000 }, () => {
  const providers = [
    { id: 'cp1', profileId: 'p1', name: 'ÖGK', createdAt: 0, totalUnits: 10, usedUnits: 0, remainingUnits: 10, usagePercent: 0 },
    { id: 'cp2', profileId: 'p1', name: 'BVAEB', createdAt: 0, totalUnits: 4.5, usedUnits: 1, remainingUnits: 3.5, usagePercent: 22 },
    { id: 'cp3', profileId: 'p1', name: 'Leer', createdAt: 0, totalUnits: 0, usedUnits: 0, remainingUnits: 0, usagePercent: 0 },
  ];

  it('adds a provider with the main units, sends the whole list on a new count and on remove', async () => {
    const { core, user } = renderEditor(detailOf({ mainService: mainLineOf({ units: 1.5 }) }), {
      'profiles.getCoverageProviders': () => providers,
      'sessions.setCoverageProviders': (args) =>
        detailOf({
          mainService: mainLineOf({ units: 1.5 }),
          coverageProviders: (args.providers as { coverageProviderId: string; useSessionCount: number }[]).map((p, i) => ({
            id: `c${i}`,
            sessionId: 's1',
            ...p,
          })),
        }),
    });
    // Two providers with units: a fold-out; the empty one is not offered.
    await user.click(await screen.findByRole('button', { name: 'Kostenträger hinzufügen' }));
    expect(screen.getAllByRole('menuitem').map((m) => m.textContent)).toEqual([
      'ÖGK (10 / 10 verbleibende Einheiten)',
      'BVAEB (3,5 / 4,5 verbleibende Einheiten)',
    ]);
    await user.click(screen.getByRole('menuitem', { name: /ÖGK/ }));
    const count = await screen.findByLabelText('Verwendete Einheiten bei ÖGK');
    expect(count).toHaveProperty('value', '1,5');
    await user.clear(count);
    await user.type(count, '3{Enter}');
    await user.click(await screen.findByRole('button', { name: /Kostenträger hinzufügen: BVAEB/ }));
    await user.click(await screen.findByRole('button', { name: 'Löschen: ÖGK' }));
    const sent = core.calls.filter((c) => c.command === 'sessions.setCoverageProviders').map((c) => c.args.providers);
    expect(sent).toEqual([
      [{ coverageProviderId: 'cp1', useSessionCount: 1.5 }],
      [{ coverageProviderId: 'cp1', useSessionCount: 3 }],
      [
        { coverageProviderId: 'cp1', useSessionCount: 3 },
        { coverageProviderId: 'cp2', useSessionCount: 1.5 },
      ],
      [{ coverageProviderId: 'cp2', useSessionCount: 1.5 }],
    ]);
  });

  it('offers only catalog additional services not yet on the session and adds the picked one', async () => {
    const { core, user } = renderEditor(withVat, {
      'services.getAll': (args) =>
        args.kind === 'additional'
          ? [
              { ...catalogMainOf({ id: 'a1', title: 'Bericht' }), kind: 'additional', price: 15 },
              { ...catalogMainOf({ id: 'a2', title: 'Befundbericht' }), kind: 'additional', price: 30 },
            ]
          : [],
      'sessions.addAdditionalServiceFromCatalog': () => withVat,
    });
    await user.type(screen.getByRole('combobox', { name: 'Suchen, um eine Leistung hinzuzufügen …' }), 'bericht');
    await waitFor(() => expect(screen.getAllByRole('option')).toHaveLength(2));
    expect(screen.getAllByRole('option')[1]!.textContent).toMatch(/^Befundbericht/);
    await user.click(screen.getAllByRole('option')[1]!);
    await waitFor(() => expect(core.count('sessions.addAdditionalServiceFromCatalog')).toBe(1));
    expect(core.calls.find((c) => c.command === 'sessions.addAdditionalServiceFromCatalog')!.args).toEqual({ sessionId: 's1', additionalServiceId: 'a2' });
    expect(screen.getByRole('combobox', { name: 'Suchen, um eine Leistung hinzuzufügen …' })).toHaveProperty('value', '');
  });
});
