import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { initI18n } from '../../i18n';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';
import { useServiceTemplatesStore } from '../service_templates/serviceTemplatesStore';
import type { ServiceTemplate } from '../service_templates/serviceTemplatesCommands';
import { useAdditionalServicesStore, useMainServicesStore } from './catalogStore';
import type { AdditionalService, MainService } from './servicesCommands';

const base = {
  userId: 'u1',
  description: null,
  source: 'custom' as const,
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
};

function catalog() {
  const mains: MainService[] = [
    { ...base, id: 'm1', kind: 'main', title: 'Einzeltherapie', unitDurationMinutes: 50, pricePerUnit: 90, description: 'Einzelsitzung' },
    { ...base, id: 'm2', kind: 'main', title: 'Paartherapie', unitDurationMinutes: 90, pricePerUnit: 140, taxRate: 0.2, isActive: false },
    {
      ...base,
      id: 'm3',
      kind: 'main',
      title: 'Psychotherapeutische Behandlung',
      unitDurationMinutes: 50,
      pricePerUnit: 23.45,
      source: 'gop_2024',
      sourceCode: '870a',
      defaultMultiplier: 2.3,
    },
  ];
  const additionals: AdditionalService[] = [
    { ...base, id: 'a1', kind: 'additional', title: 'Befundbericht', price: 45 },
    { ...base, id: 'a2', kind: 'additional', title: 'Fahrtkostenpauschale', price: 25 },
  ];
  const templates: ServiceTemplate[] = [
    {
      id: 't1',
      userId: 'u1',
      name: 'Standardsitzung',
      description: null,
      isDefault: true,
      createdAt: 0,
      updatedAt: 0,
      mainService: { id: 'tm1', mainServiceId: 'm1', defaultUnits: 1 },
      additionalServices: [],
    },
    {
      id: 't2',
      userId: 'u1',
      name: 'Erstsitzung',
      description: null,
      isDefault: false,
      createdAt: 0,
      updatedAt: 0,
      mainService: { id: 'tm2', mainServiceId: 'gone', defaultUnits: 1 },
      additionalServices: [{ id: 'ta1', additionalServiceId: 'a1', defaultQuantity: 1, isSelectedByDefault: false, displayOrder: 0 }],
    },
  ];
  return { mains, additionals, templates };
}

function renderPage() {
  const data = catalog();
  const view = renderRoutes('/settings/services', {
    'services.seedDefaultsIfNeeded': () => ({ seeded: false }),
    'services.getAll': (args) => (args.kind === 'main' ? data.mains : data.additionals),
    'services.search': (args) => {
      const list = args.kind === 'main' ? data.mains : data.additionals;
      return list.filter((s) => s.isActive);
    },
    'services.update': (args) => {
      const entry = data.mains.find((m) => m.id === args.id)!;
      entry.isActive = args.isActive as boolean;
      return { ...entry };
    },
    'services.delete': (args) => {
      data.mains = data.mains.filter((m) => m.id !== args.id);
      return null;
    },
    'service_templates.getAll': () => structuredClone(data.templates),
    'service_templates.setDefault': () => null,
    'service_templates.addAdditionalService': (args) => {
      const t = data.templates.find((x) => x.id === args.templateId)!;
      t.additionalServices = [
        ...t.additionalServices,
        { id: 'new-row', additionalServiceId: String(args.additionalServiceId), defaultQuantity: 1, isSelectedByDefault: true, displayOrder: 1 },
      ];
      return structuredClone(t);
    },
    'service_templates.removeAdditionalService': (args) => {
      const t = data.templates.find((x) => x.additionalServices.some((a) => a.id === args.id))!;
      t.additionalServices = t.additionalServices.filter((a) => a.id !== args.id);
      return structuredClone(t);
    },
  });
  return { ...view, data };
}

beforeEach(() => {
  initI18n('en');
  applyAuth(signedIn());
  useMainServicesStore.setState({ services: [], loaded: false, error: null });
  useAdditionalServicesStore.setState({ services: [], loaded: false, error: null });
  useServiceTemplatesStore.setState({ templates: [], loaded: false, error: null });
});

function row(list: HTMLElement, title: string): HTMLElement {
  return within(list).getByText(title).closest('li')!;
}

// Renders the whole application; a busy machine needs more than the default five seconds.
describe('services settings page', { timeout: 20_000 }, () => {
  it('lists the catalog with source, VAT and inactive marks; toggling and deleting act on the core', async () => {
    const { core } = renderPage();
    const mains = await screen.findByRole('list', { name: 'Main services' });
    await within(mains).findByText('Einzeltherapie');

    expect(row(mains, 'Einzeltherapie').textContent).toContain('50 min · 90.00 € · Einzelsitzung');
    const couple = row(mains, 'Paartherapie');
    expect(within(couple).getByText('20 % VAT')).toBeTruthy();
    expect(within(couple).getByText('Inactive')).toBeTruthy();
    const imported = row(mains, 'Psychotherapeutische Behandlung');
    expect(within(imported).getByText('Source: GOP 2024 · 870a')).toBeTruthy();
    expect(imported.textContent).toContain('23.45 € × 2.3');
    expect(within(imported).getByRole('button', { name: 'Reset' })).toHaveProperty('disabled', true);
    expect(within(row(mains, 'Einzeltherapie')).queryByRole('button', { name: 'Reset' })).toBeNull();

    const user = userEvent.setup({ delay: null });
    await user.click(within(couple).getByRole('switch'));
    await waitFor(() => expect(within(row(mains, 'Paartherapie')).queryByText('Inactive')).toBeNull());
    expect(core.calls.find((c) => c.command === 'services.update')!.args).toEqual({ kind: 'main', id: 'm2', isActive: true });

    await user.click(within(row(mains, 'Einzeltherapie')).getByRole('button', { name: 'Delete: Einzeltherapie' }));
    const confirm = await screen.findByRole('dialog');
    expect(confirm.textContent).toContain('Sessions that already use it will keep their snapshot.');
    await user.click(within(confirm).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(within(mains).queryByText('Einzeltherapie')).toBeNull());
    expect(core.count('services.delete')).toBe(1);
  });

  it('lists templates with their default, main service and additional count; edits add services at once', async () => {
    const { core } = renderPage();
    const templates = await screen.findByRole('list', { name: 'Service templates' });
    await within(templates).findByText('Standardsitzung');
    await screen.findByText('Fahrtkostenpauschale');
    const standard = row(templates, 'Standardsitzung');
    expect(within(standard).getByText('Default')).toBeTruthy();
    expect(standard.textContent).toContain('Einzeltherapie · 0 additional services');
    expect(within(standard).queryByRole('button', { name: 'Set as default' })).toBeNull();
    const first = row(templates, 'Erstsitzung');
    expect(first.textContent).toContain('(deleted service) · 1 additional service');

    const user = userEvent.setup({ delay: null });
    await user.click(within(first).getByRole('button', { name: 'Set as default' }));
    await waitFor(() => expect(within(row(templates, 'Erstsitzung')).queryByText('Default')).toBeTruthy());
    expect(within(row(templates, 'Standardsitzung')).queryByText('Default')).toBeNull();

    await user.click(within(row(templates, 'Erstsitzung')).getByRole('button', { name: 'Edit: Erstsitzung' }));
    const dialog = await screen.findByRole('dialog');
    const travel = await within(dialog).findByRole('checkbox', { name: 'Fahrtkostenpauschale' });
    expect(within(dialog).getByRole('checkbox', { name: 'Befundbericht' })).toHaveProperty('checked', true);
    await user.click(travel);
    await waitFor(() => expect(within(dialog).getByText('2 selected')).toBeTruthy());
    expect(core.calls.find((c) => c.command === 'service_templates.addAdditionalService')!.args).toMatchObject({
      templateId: 't2',
      additionalServiceId: 'a2',
      defaultQuantity: 1,
      isSelectedByDefault: true,
    });
  });

  it('asks before deleting a service that templates use, with its name and their count; the focus goes to the add button', async () => {
    const { core } = renderPage();
    const mains = await screen.findByRole('list', { name: 'Main services' });
    await within(mains).findByText('Einzeltherapie');
    await within(await screen.findByRole('list', { name: 'Service templates' })).findByText('Standardsitzung');
    const user = userEvent.setup({ delay: null });

    await user.click(within(row(mains, 'Einzeltherapie')).getByRole('button', { name: 'Delete: Einzeltherapie' }));
    let confirm = await screen.findByRole('dialog', { name: 'Delete “Einzeltherapie”?' });
    expect(confirm.textContent).toContain('This service is used in 1 template and will be removed from it.');
    await user.click(within(confirm).getByRole('button', { name: 'Cancel' }));
    expect(document.activeElement).toBe(within(row(mains, 'Einzeltherapie')).getByRole('button', { name: 'Delete: Einzeltherapie' }));

    // A service no template uses says nothing about templates.
    await user.click(within(row(mains, 'Paartherapie')).getByRole('button', { name: 'Delete: Paartherapie' }));
    confirm = await screen.findByRole('dialog', { name: 'Delete “Paartherapie”?' });
    expect(confirm.textContent).not.toContain('template');
    await user.click(within(confirm).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(within(mains).queryByText('Paartherapie')).toBeNull());
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Add main service' }));
    expect(core.count('services.delete')).toBe(1);
  });

  it('Cancel in the template dialog takes back the services picked in it', async () => {
    const { core, data } = renderPage();
    const templates = await screen.findByRole('list', { name: 'Service templates' });
    await within(templates).findByText('Erstsitzung');
    await screen.findByText('Fahrtkostenpauschale');
    const user = userEvent.setup({ delay: null });
    await user.click(within(row(templates, 'Erstsitzung')).getByRole('button', { name: 'Edit: Erstsitzung' }));
    const dialog = await screen.findByRole('dialog');
    await user.click(await within(dialog).findByRole('checkbox', { name: 'Fahrtkostenpauschale' }));
    await waitFor(() => expect(within(dialog).getByText('2 selected')).toBeTruthy());

    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(core.calls.find((c) => c.command === 'service_templates.removeAdditionalService')!.args).toEqual({ id: 'new-row' });
    expect(data.templates.find((t) => t.id === 't2')!.additionalServices.map((a) => a.additionalServiceId)).toEqual(['a1']);
    expect(row(templates, 'Erstsitzung').textContent).toContain('1 additional service');
  });

  it.each(['1,5', '0', 'zwei'])('a default quantity of %s is marked at the field and not saved', async (typed) => {
    const { core } = renderPage();
    const templates = await screen.findByRole('list', { name: 'Service templates' });
    await within(templates).findByText('Erstsitzung');
    const user = userEvent.setup({ delay: null });
    await user.click(within(row(templates, 'Erstsitzung')).getByRole('button', { name: 'Edit: Erstsitzung' }));
    const dialog = await screen.findByRole('dialog');
    const quantity = await within(dialog).findByRole('textbox', { name: 'Befundbericht: Quantity' });
    await user.clear(quantity);
    await user.type(quantity, typed);
    expect(quantity).toHaveProperty('value', typed);
    expect(quantity.getAttribute('aria-invalid')).toBe('true');
    expect(core.count('service_templates.updateAdditionalService')).toBe(0);
  });
});
