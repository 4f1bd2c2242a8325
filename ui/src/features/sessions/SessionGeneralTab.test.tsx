import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { CommandError } from '../../core/invoke';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';
import { DEFAULT_PROFILE_FILTER, useProfileListStore } from '../profiles/profileListStore';
import { listItemOf, testProfile } from '../profiles/profileTestData';
import type { Session, SessionDetail } from './sessionCommands';
import { dayInZone, userTimeZone } from './sessionFilter';
import { detailOf, testSession } from './sessionTestData';

vi.setConfig({ testTimeout: 20_000 });

afterEach(() => appEvents.emit('data-reset'));

const anna = testProfile({ numberOfSessions: 1 });

function setUp(session: Session, extra: Partial<SessionDetail> = {}) {
  let detail: SessionDetail = { ...detailOf(session), ...extra };
  const answer = (change: Partial<SessionDetail>) => (detail = { ...detail, ...change });
  applyAuth(signedIn());
  useProfileListStore.setState({ selectedProfileId: anna.id });
  const view = renderRoutes(`/sessions/${session.id}`, {
    'profiles.getAllProfiles': () => ({ items: [listItemOf(anna)], filter: DEFAULT_PROFILE_FILTER, sortIsDefault: true, showIsDefault: true }),
    'sessions.getAll': (args) => ({ items: [detail.session], filter: args.filter }),
    'sessions.getDetail': () => detail,
    'sessions.update': (args) => {
      if (args.number === 2) {
        throw new CommandError(
          { kind: 'ValidationFailure', code: 'SESSION_NUMBER_TAKEN', message: 'taken', expected: true },
          { number: 2 },
          true,
        );
      }
      const customName = 'customName' in args ? (args.customName as string | null) : detail.session.customName;
      return answer({ session: { ...detail.session, customName, displayName: customName ?? detail.session.sessionName } }).session;
    },
    'sessions.linkGoal': (args) => answer({ goals: [{ id: 'l1', sessionId: session.id, goalId: String(args.goalId), markedAchievedInSession: true }] }),
    'sessions.linkEvent': (args) => answer({ events: [{ id: 'e-link', sessionId: session.id, eventId: String(args.eventId) }] }),
    'clinical.getGoals': () => [{ id: 'g1', profileId: anna.id, title: 'Schlaf verbessern', description: null, isAchieved: false, achievedDate: null, achievedSessionId: null, createdAt: 0 }],
    'clinical.markGoalAchieved': (args) => ({ id: args.id }),
    'clinical.getEvents': () => (detail.events.length ? [{ id: 'ev1', profileId: anna.id, title: 'Umzug', description: null, eventDate: 1_767_225_600, createdAt: 0 }] : []),
    'clinical.createEvent': () => ({ id: 'ev1', profileId: anna.id, title: 'Umzug', description: null, eventDate: 1_767_225_600, createdAt: 0 }),
    'clinical.getProfileMetrics': () => [],
  });
  return view;
}

describe('General tab', () => {
  it('a taken number is named under the field and in a notice, and the field goes back', async () => {
    const { core } = setUp(testSession({ id: 's1', day: '2026-03-05' }));
    const number = await screen.findByRole('textbox', { name: /^Sitzungsnummer/ });
    await userEvent.clear(number);
    await userEvent.type(number, '2x');
    expect((number as HTMLInputElement).value).toBe('2');
    await userEvent.tab();
    const message = 'Die Sitzungsnummer 2 ist für diese Klient:in bereits vergeben';
    expect(await screen.findByText(message, { selector: '.field-error' })).toBeTruthy();
    // A refusal is no failed save: nothing offers to send it again.
    expect(screen.queryByRole('button', { name: /erneut versuchen/ })).toBeNull();
    expect(useSnackbarStore.getState().items.map((i) => i.message)).toContain(message);
    expect((number as HTMLInputElement).value).toBe('1');
    expect(core.calls.filter((c) => c.command === 'sessions.update').map((c) => c.args)).toEqual([{ id: 's1', number: 2 }]);
  });

  it('an emptied name goes back to the standard name and clears the custom one', async () => {
    const { core } = setUp(testSession({ id: 's1', day: '2026-03-05', customName: 'Erstgespräch', displayName: 'Erstgespräch' }));
    const name = await screen.findByRole('textbox', { name: 'Sitzungsname' });
    expect((name as HTMLInputElement).value).toBe('Erstgespräch');
    await userEvent.clear(name);
    await userEvent.tab();
    await waitFor(() => expect((name as HTMLInputElement).value).toBe('AnBe_1_05.03.26'));
    expect(core.calls.find((c) => c.command === 'sessions.update')?.args).toEqual({ id: 's1', customName: null });
    expect(await screen.findByText('Gespeichert')).toBeTruthy();
  });

  it('marking a goal links it and marks it achieved today in this session; an event is created and linked', async () => {
    const { core } = setUp(testSession({ id: 's1', day: '2026-03-05' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Als erreicht markieren: Schlaf verbessern' }));
    expect(await screen.findByText('In dieser Sitzung erreicht')).toBeTruthy();
    expect(core.calls.find((c) => c.command === 'clinical.markGoalAchieved')?.args).toEqual({
      id: 'g1',
      date: dayInZone(new Date(), userTimeZone()),
      sessionId: 's1',
    });

    const add = screen.getByRole('button', { name: '+ Ereignis hinzufügen' });
    await userEvent.click(add);
    const save = screen.getByRole('button', { name: 'Speichern' });
    expect((save as HTMLButtonElement).disabled).toBe(true);
    await userEvent.type(screen.getByRole('textbox', { name: 'Titel des Ereignisses' }), 'Umzug');
    await userEvent.click(save);
    expect(await screen.findByText('Umzug')).toBeTruthy();
    expect(core.calls.find((c) => c.command === 'sessions.linkEvent')?.args).toEqual({ sessionId: 's1', eventId: 'ev1' });
    // The form is closed and the focus is back on its button, not on the page.
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: '+ Ereignis hinzufügen' })));
    expect(within(document.body).queryByRole('textbox', { name: 'Titel des Ereignisses' })).toBeNull();
  });
});
