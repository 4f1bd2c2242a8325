import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { appEvents } from '../../../core/events/appEvents';
import { fakeCore } from '../../../test/fakeCore';
import type { CoverageProvider } from './coverageCommands';
import { CoverageSection } from './CoverageSection';

const DAY = 1_767_225_600; // 2026-01-01 00:00 UTC

function provider(id: string, name: string, grants: number[], used: number, least: number[] = grants.map(() => 0)): CoverageProvider {
  const total = grants.reduce((a, b) => a + b, 0);
  return {
    id,
    profileId: 'p1',
    name,
    createdAt: DAY,
    totalUnits: total,
    usedUnits: used,
    remainingUnits: total - used,
    usagePercent: total > 0 ? Math.min(100, Math.round((used / total) * 100)) : 0,
    coverageGrants: grants.map((unitCount, i) => ({
      id: `${id}-g${i}`,
      coverageProviderId: id,
      description: i === 0 ? 'Erstantrag' : null,
      unitCount,
      date: DAY,
      leastUnitCount: least[i]!,
    })),
  };
}

function show(providers: CoverageProvider[], extra: Parameters<typeof fakeCore>[0] = {}) {
  const core = fakeCore({ 'profiles.getCoverageProviders': () => providers, ...extra });
  render(
    <MemoryRouter>
      <CoverageSection profileId="p1" />
    </MemoryRouter>,
  );
  return core;
}

const card = (name: string) => screen.getByRole('article', { name });

describe('coverage section', () => {
  afterEach(() => appEvents.emit('data-reset'));

  it.each([
    // grants, used → the header line, the percentage, a bar or none
    { grants: [10, 5], used: 4.5, line: 'Verbrauchte Einheiten: 4,5 / 15', percent: '30 %', bar: 30, negative: null },
    { grants: [], used: 1, line: 'Verbrauchte Einheiten: 1 / 0', percent: '0 %', bar: null, negative: 'Negativer Saldo: -1' },
    { grants: [2.5], used: 3, line: 'Verbrauchte Einheiten: 3 / 2,5', percent: '100 %', bar: 100, negative: 'Negativer Saldo: -0,5' },
  ])('shows $line with $percent', async ({ grants, used, line, percent, bar, negative }) => {
    show([provider('c1', 'Kasse 2026', grants, used)]);
    const shown = await screen.findByRole('article', { name: 'Kasse 2026' });
    expect(shown.textContent).toContain(line);
    expect(shown.textContent).toContain(percent);
    const meter = within(shown).queryByRole('progressbar');
    if (bar === null) expect(meter).toBeNull();
    else expect(meter?.getAttribute('aria-valuenow')).toBe(String(bar));
    if (negative) expect(shown.textContent).toContain(negative);
    else expect(shown.textContent).not.toContain('Negativer Saldo');
    if (grants.length === 0) expect(within(shown).getByText('—')).toBeTruthy();
  });

  it('warns below the least count when a grant is edited, and still saves the lower count', async () => {
    // 10 + 5 granted, 12 used: the 10-unit grant keeps the balance at 0 down to 7.
    const core = show([provider('c1', 'Kasse 2026', [10, 5], 12, [7, 2])], {
      'profiles.updateCoverageGrant': (args) => ({ ...args, coverageProviderId: 'c1' }),
    });
    await screen.findByRole('article', { name: 'Kasse 2026' });
    fireEvent.click(within(card('Kasse 2026')).getAllByRole('button', { name: 'Bewilligung bearbeiten' })[0]!);
    const units = screen.getByLabelText('Einheiten') as HTMLInputElement;
    expect(units.value).toBe('10');
    fireEvent.change(units, { target: { value: '7' } });
    expect(screen.queryByText(/weniger als 7 Einheiten/)).toBeNull();
    fireEvent.change(units, { target: { value: '6' } });
    expect(screen.getByText('Mit weniger als 7 Einheiten wird der Saldo dieses Kontingents negativ.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Speichern' }));
    await waitFor(() => expect(core.count('profiles.updateCoverageGrant')).toBe(1));
    expect(core.calls.find((c) => c.command === 'profiles.updateCoverageGrant')?.args).toEqual({
      id: 'c1-g0',
      unitCount: 6,
      date: '2026-01-01',
      description: 'Erstantrag',
    });
    // The list is read again so that the units add up.
    await waitFor(() => expect(core.count('profiles.getCoverageProviders')).toBe(2));
  });

  it('adds a provider with its first grant in one write, with half units and the typed day', async () => {
    const added = provider('c2', 'Bewilligung ÖGK', [2.5], 0);
    let stored: CoverageProvider[] = [];
    const core = show([], {
      'profiles.getCoverageProviders': () => stored,
      'profiles.createCoverageProvider': () => {
        stored = [added];
        return added;
      },
    });
    await screen.findByText('Noch keine Kontingente angelegt.');
    fireEvent.click(screen.getByRole('button', { name: 'Kontingent hinzufügen' }));
    const add = screen.getByRole('button', { name: 'Hinzufügen' }) as HTMLButtonElement;
    expect(add.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Name des Kontingents'), { target: { value: '  Bewilligung ÖGK ' } });
    fireEvent.change(screen.getByLabelText('Einheiten'), { target: { value: '2,5' } });
    fireEvent.change(screen.getByLabelText('Datum'), { target: { value: '3.2.2026' } });
    fireEvent.click(add);
    await screen.findByRole('article', { name: 'Bewilligung ÖGK' });
    expect(core.calls.find((c) => c.command === 'profiles.createCoverageProvider')?.args).toEqual({
      profileId: 'p1',
      name: 'Bewilligung ÖGK',
      firstGrant: { unitCount: 2.5, date: '2026-02-03' },
    });
  });

  it('names the sessions that lose coverage before a provider is deleted, and says when they are unknown', async () => {
    show([provider('c1', 'Kasse 2026', [10], 2)], {
      'profiles.getSessionsForCoverageProvider': () => [
        { sessionId: 's1', sessionName: 'JoDo-1', date: DAY + 9 * 3600, useSessionCount: 1 },
        { sessionId: 's2', sessionName: '', date: DAY + 86_400 + 9 * 3600, useSessionCount: 1.5 },
      ],
    });
    await screen.findByRole('article', { name: 'Kasse 2026' });
    fireEvent.click(screen.getByRole('button', { name: 'Kontingent „Kasse 2026“ löschen' }));
    const dialog = await screen.findByRole('alertdialog', { name: 'Sind Sie sicher?' });
    await waitFor(() => expect(within(dialog).getAllByRole('link')).toHaveLength(2));
    expect(within(dialog).getAllByRole('link').map((l) => l.textContent)).toEqual([
      'JoDo-1 · 01.01.2026 · 1 Einheiten',
      'Sitzung · 02.01.2026 · 1,5 Einheiten',
    ]);
  });

  it('warns that the usage is unknown when the sessions of a provider cannot be read', async () => {
    show([provider('c1', 'Kasse 2026', [10], 2)], {
      'profiles.getSessionsForCoverageProvider': () => {
        throw new Error('database is locked');
      },
    });
    await screen.findByRole('article', { name: 'Kasse 2026' });
    fireEvent.click(screen.getByRole('button', { name: 'Kontingent „Kasse 2026“ löschen' }));
    const dialog = await screen.findByRole('alertdialog', { name: 'Sind Sie sicher?' });
    expect(within(dialog).getByText(/konnten nicht geladen werden/)).toBeTruthy();
  });
});
