import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { todayLocalIso } from '../../shared/format/calendarDay';
import { fakeCore } from '../../test/fakeCore';
import type { Goal, ProfileMetric } from './clinicalCommands';
import { TherapeuticToolsTab } from './TherapeuticToolsTab';

const goal: Goal = {
  id: 'g1',
  profileId: 'p1',
  title: 'Wieder durchschlafen',
  description: null,
  isAchieved: false,
  achievedDate: null,
  achievedSessionId: null,
  createdAt: 1_767_225_600,
};

const metrics = (n: number): ProfileMetric[] => Array.from({ length: n }, (_, i) => ({ id: `m${i}`, profileId: 'p1', name: `Skala ${i + 1}`, createdAt: i }));

function show(metricCount: number, extra: Parameters<typeof fakeCore>[0] = {}) {
  const c = fakeCore({
    'clinical.getGoals': () => [goal],
    'clinical.getEvents': () => [],
    'clinical.getProfileMetrics': () => metrics(metricCount),
    'clinical.getGlobalMetrics': () => [{ id: 't1', name: 'Stimmung' }],
    'clinical.getMetricHistory': () => [],
    ...extra,
  });
  render(<TherapeuticToolsTab profileId="p1" />);
  return c;
}

describe('therapeutic tools tab', () => {
  afterEach(() => appEvents.emit('data-reset'));

  it.each([
    [9, true],
    [10, false],
  ])('with %i metrics the add button is there: %s', async (count, addable) => {
    show(count);
    const section = await screen.findByRole('region', { name: 'Skalen' });
    expect(within(section).queryByRole('button', { name: 'Skala hinzufügen' }) !== null).toBe(addable);
    expect(within(section).queryByText('Pro Klient:in sind höchstens 10 Skalen möglich.') === null).toBe(addable);
  });

  it('marks a goal achieved today by the local day, and asks before deleting it', async () => {
    const c = show(0, {
      'clinical.markGoalAchieved': (args) => ({ ...goal, isAchieved: true, achievedDate: Date.parse(`${args.date as string}T00:00:00Z`) / 1000 }),
      'clinical.deleteGoal': () => ({ deleted: true }),
    });
    const goals = await screen.findByRole('region', { name: 'Therapieziele' });
    fireEvent.click(within(goals).getByRole('button', { name: 'Als erreicht markieren' }));
    await within(goals).findByText('Erreicht', { selector: '.clin-badge' });
    expect(c.calls.find((x) => x.command === 'clinical.markGoalAchieved')?.args).toEqual({ id: 'g1', date: todayLocalIso() });

    fireEvent.click(within(goals).getByRole('button', { name: '„Wieder durchschlafen“ löschen' }));
    const dialog = screen.getByRole('dialog', { name: 'Ziel löschen' });
    expect(c.count('clinical.deleteGoal')).toBe(0);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Löschen' }));
    await waitFor(() => expect(within(goals).queryByText('Wieder durchschlafen')).toBeNull());
    expect(c.count('clinical.deleteGoal')).toBe(1);
  });

  it('offers the templates only while the client has no metrics', async () => {
    const c = show(0, { 'clinical.initializeProfileMetrics': () => metrics(1) });
    fireEvent.click(await screen.findByRole('button', { name: 'Aus Vorlagen übernehmen' }));
    await screen.findByText('Skala 1');
    expect(c.count('clinical.initializeProfileMetrics')).toBe(1);
    expect(screen.queryByRole('button', { name: 'Aus Vorlagen übernehmen' })).toBeNull();
  });
});
