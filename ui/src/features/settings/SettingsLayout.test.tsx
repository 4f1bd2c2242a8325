import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';

describe('settings menu', () => {
  it('lists every page; arrows open each at once, Left returns to the main navigation', async () => {
    applyAuth(signedIn());
    const { path } = renderRoutes('/settings/personal');
    const menu = await screen.findByRole('navigation', { name: 'Einstellungen' });
    expect(within(menu).getAllByRole('link').map((l) => l.textContent)).toEqual([
      'Persönliches', 'Darstellung', 'Updates', 'Kalender', 'Buchungen', 'Leistungen', 'Klient:innen', 'Protokolle',
      'Supervisionen', 'Finanzen', 'Rechnungs-E-Mail', 'Rechnungen & Exporte', 'Sicherungen', 'Sonstiges',
    ]);
    const user = userEvent.setup();
    within(menu).getByRole('link', { name: 'Persönliches' }).focus();
    await user.keyboard('{ArrowDown}{ArrowDown}');
    expect(path()).toBe('/settings/updates');
    await user.keyboard('{ArrowUp}{ArrowUp}{ArrowUp}');
    expect(path()).toBe('/settings/misc');
    await user.keyboard('{ArrowLeft}');
    expect(document.activeElement?.textContent).toBe('Einstellungen');
  });
});
