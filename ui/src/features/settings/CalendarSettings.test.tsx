import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../core/invoke';
import { DEFAULT_FEATURE_TOGGLES, useFeatureTogglesStore } from '../../core/settings/featureToggles';
import { setLanguage } from '../../i18n';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';

/** A core that keeps the switches the page writes; `failWrites` refuses every write. */
function togglesCore(stored: Partial<typeof DEFAULT_FEATURE_TOGGLES>, failWrites = false) {
  let toggles = { ...DEFAULT_FEATURE_TOGGLES, ...stored };
  return {
    'feature_toggles.get': () => toggles,
    'feature_toggles.update': (change: Record<string, unknown>) => {
      if (failWrites) throw new CommandError({ kind: 'DatabaseFailure', code: 'DATABASE_ERROR', message: 'disk full', expected: false });
      toggles = { ...toggles, ...change };
      return toggles;
    },
  };
}

async function holidaysSwitch() {
  await screen.findByRole('heading', { name: 'Feiertage' });
  return screen.getByRole('switch', { name: 'Feiertage importieren' }) as HTMLInputElement;
}

describe('Settings → Calendar, holidays', () => {
  it.each([
    ['stored on', true, 'Feiertage werden angezeigt'],
    ['stored off', false, 'Feiertage sind ausgeblendet'],
  ])('shows the user’s switch as loaded after login (%s)', async (_, stored, text) => {
    applyAuth(signedIn());
    renderRoutes('/settings/calendar', togglesCore({ holidaysEnabled: stored }));
    const toggle = await holidaysSwitch();
    await waitFor(() => expect(toggle.checked).toBe(stored));
    expect(screen.getByText(text)).toBeTruthy();
    expect(useFeatureTogglesStore.getState().userId).toBe('u1');
  });

  it('a click switches at once and writes only that switch', async () => {
    applyAuth(signedIn());
    const { core } = renderRoutes('/settings/calendar', togglesCore({ holidaysEnabled: true, supervisionsEnabled: true }));
    const toggle = await holidaysSwitch();
    await waitFor(() => expect(useFeatureTogglesStore.getState().userId).toBe('u1'));
    await userEvent.setup().click(toggle);
    expect(toggle.checked).toBe(false);
    expect(screen.getByText('Feiertage sind ausgeblendet')).toBeTruthy();
    await waitFor(() => expect(core.count('feature_toggles.update')).toBe(1));
    expect(core.calls.find((c) => c.command === 'feature_toggles.update')?.args).toEqual({ holidaysEnabled: false });
    expect(useFeatureTogglesStore.getState().supervisionsEnabled).toBe(true);
  });

  it('a write the core refuses puts the stored position back', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    applyAuth(signedIn());
    renderRoutes('/settings/calendar', togglesCore({ holidaysEnabled: true }, true));
    const toggle = await holidaysSwitch();
    await waitFor(() => expect(useFeatureTogglesStore.getState().userId).toBe('u1'));
    await userEvent.setup().click(toggle);
    await waitFor(() => expect(toggle.checked).toBe(true));
    expect(screen.getByText('Feiertage werden angezeigt')).toBeTruthy();
  });

  it('reads in English', async () => {
    setLanguage('en');
    applyAuth(signedIn());
    renderRoutes('/settings/calendar', togglesCore({}));
    expect(await screen.findByRole('heading', { name: 'Public Holidays' })).toBeTruthy();
    expect(screen.getByRole('switch', { name: 'Import public holidays' })).toBeTruthy();
    expect(screen.getByText('Automatically import public holidays from the internet.')).toBeTruthy();
  });
});
