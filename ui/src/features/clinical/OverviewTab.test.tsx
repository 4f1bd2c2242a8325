import { fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { fakeCore } from '../../test/fakeCore';
import type { Overview, TimelineEntry } from './clinicalCommands';
import { OverviewTab } from './OverviewTab';

const MARCH_7 = Date.UTC(2026, 2, 7) / 1000;

function overview(timeline: TimelineEntry[]): Overview {
  return {
    cards: {
      sessions: { count: 12, billed: 9 },
      goals: { achieved: 2, open: 3 },
      outstanding: { amount: '241.50', count: 2, overdue: 1, firstTransactionId: 't1' },
      diagnoses: { active: 1, firstLabel: 'Mittelgradige depressive Episode' },
      since: { createdAt: MARCH_7 - 3 * 7 * 86_400, weeks: 3 },
    },
    timeline,
  };
}

const show = (o: Overview) => {
  fakeCore({ 'clinical.getOverview': () => o });
  render(
    <MemoryRouter>
      <OverviewTab profileId="p1" />
    </MemoryRouter>,
  );
};

describe('overview tab', () => {
  beforeEach(() => vi.stubEnv('TZ', 'America/New_York'));
  afterEach(() => {
    vi.unstubAllEnvs();
    appEvents.emit('data-reset');
  });

  it('shows the cards, and a day-dated entry on its own day also west of UTC', async () => {
    show(
      overview([
        { kind: 'therapeutic_event', date: MARCH_7, label: 'Umzug', subtitle: 'Neue Wohnung in Graz', targetId: 'e1' },
        // An instant: 02:00 UTC on 8 March is still 7 March in New York.
        { kind: 'session', date: MARCH_7 + 86_400 + 2 * 3600, label: 'JoDo-3', subtitle: null, targetId: 's3' },
      ]),
    );
    const stats = await screen.findByRole('region', { name: 'Kennzahlen' });
    expect(within(stats).getByRole('button', { name: /Offene Beträge/ }).textContent).toContain('241,50 €');
    expect(within(stats).getByRole('button', { name: /Offene Beträge/ }).textContent).toContain('2 offen · 1 überfällig');
    expect(stats.textContent).toContain('3 Wochen');
    const entries = screen.getAllByRole('listitem');
    expect(entries[0]!.textContent).toContain('Ereignis: Umzug');
    expect(entries[0]!.textContent).toContain('07.03.2026');
    expect(entries[0]!.textContent).toContain('Neue Wohnung in Graz');
    expect(entries[1]!.textContent).toContain('Sitzung: JoDo-3');
    expect(entries[1]!.textContent).toContain('07.03.2026');
  });

  it('shows 20 entries, then 20 more, then back to 20', async () => {
    show(overview(Array.from({ length: 45 }, (_, i) => ({ kind: 'goal_added' as const, date: MARCH_7 - i * 86_400, label: `Ziel ${i + 1}`, subtitle: null, targetId: `g${i}` }))));
    await screen.findByText('Ziel hinzugefügt: Ziel 1');
    expect(screen.getAllByRole('listitem')).toHaveLength(20);
    fireEvent.click(screen.getByRole('button', { name: 'Mehr anzeigen' }));
    expect(screen.getAllByRole('listitem')).toHaveLength(40);
    fireEvent.click(screen.getByRole('button', { name: 'Mehr anzeigen' }));
    expect(screen.getAllByRole('listitem')).toHaveLength(45);
    fireEvent.click(screen.getByRole('button', { name: 'Weniger anzeigen' }));
    expect(screen.getAllByRole('listitem')).toHaveLength(20);
  });
});
