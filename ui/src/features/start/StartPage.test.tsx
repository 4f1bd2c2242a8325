import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';
import { testBillingAccount } from '../billing/billingTestData';
import { testProfile, listItemOf } from '../profiles/profileTestData';

vi.setConfig({ testTimeout: 20_000 });

afterEach(() => {
  act(() => appEvents.emit('data-reset'));
});

const ready = { ready: true, missing: [], details: [] };

/** The three steps as a reader meets them: link, where it leads, and its state. */
function steps() {
  return Array.from(document.querySelectorAll<HTMLElement>('.start-step')).map((item) => {
    const link = within(item).getByRole('link');
    return [link.textContent, link.getAttribute('href'), item.textContent?.endsWith('Erledigt') ? 'Erledigt' : 'Offen'];
  });
}

describe('start screen', () => {
  it.each([
    // [invoice data complete, services seeded, clients, the marks]
    [false, false, 0, ['Offen', 'Offen', 'Offen']],
    [true, false, 0, ['Erledigt', 'Offen', 'Offen']],
    [false, true, 0, ['Offen', 'Erledigt', 'Offen']],
    [false, false, 2, ['Offen', 'Offen', 'Erledigt']],
    [true, true, 1, ['Erledigt', 'Erledigt', 'Erledigt']],
  ])('invoice data ready %s, services %s, %i clients: %j', async (invoiceReady, seeded, clients, marks) => {
    applyAuth(signedIn());
    renderRoutes('/dashboard', {
      'billing.getDefaultBillingAccount': () => testBillingAccount(invoiceReady ? { readiness: ready } : {}),
      'services.getAll': (args) => (seeded && args.kind === 'main' ? [{ id: 's1', title: 'Einzelsitzung' }] : []),
      'profiles.getProfileCount': () => clients,
    });
    expect(await screen.findByRole('heading', { level: 1, name: 'Übersicht' })).toBeTruthy();
    expect(screen.getByRole('heading', { level: 2, name: 'Erste Schritte' })).toBeTruthy();
    await waitFor(() =>
      expect(steps()).toEqual([
        ['Rechnungsdaten eintragen', '/settings/personal', marks[0]],
        ['Leistungen prüfen', '/settings/services', marks[1]],
        ['Erste:n Klient:in anlegen', '/profiles', marks[2]],
      ]),
    );
  });

  it('"first client" opens the client list with the create dialog, once', async () => {
    applyAuth(signedIn());
    const anna = testProfile();
    const { router, path } = renderRoutes('/dashboard', {
      'profiles.getAllProfiles': () => ({ items: [listItemOf(anna)], filter: {}, sortIsDefault: true, showIsDefault: true }),
      'profiles.generateCodeName': () => '',
      'profiles.hasProfileWithName': () => false,
    });
    await userEvent.click(await screen.findByRole('link', { name: 'Erste:n Klient:in anlegen' }));
    expect(await screen.findByRole('dialog', { name: 'Klient:in anlegen' })).toBeTruthy();
    expect(path()).toBe('/profiles');
    await userEvent.click(screen.getByRole('button', { name: 'Abbrechen' }));
    expect(screen.queryByRole('dialog')).toBeNull();

    // Back and forth again: the dialog was asked for once only.
    await act(() => router.navigate(-1));
    await screen.findByRole('heading', { level: 1, name: 'Übersicht' });
    await act(() => router.navigate(1));
    await screen.findByRole('searchbox', { name: 'Klient:innen durchsuchen …' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
