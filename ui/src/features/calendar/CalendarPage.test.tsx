import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it } from 'vitest';
import { useFeatureTogglesStore } from '../../core/settings/featureToggles';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';
import { fakeCalendar } from '../../test/fakeCalendar';

const at = (day: string, clock: string) => Math.floor(new Date(`${day}T${clock}:00`).getTime() / 1000);

function open(path: string, calendar = fakeCalendar(), extra: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  applyAuth(signedIn());
  return { calendar, ...renderRoutes(path, { ...calendar.handlers, ...extra }) };
}

const eventBox = async (title: string) => (await screen.findAllByText(title))[0]!;

// The screen loads lazily; loading it once up front keeps each test waiting on the screen alone.
beforeAll(async () => {
  await import('./CalendarPage');
});

describe('calendar screen', () => {
  it('draws the appointments the core answers for the visible week', async () => {
    const calendar = fakeCalendar([{ subject: 'Supervision', startTime: at('2026-05-05', '10:00'), endTime: at('2026-05-05', '11:00') }]);
    open('/calendar?date=2026-05-05', calendar);
    expect(await eventBox('Supervision')).toBeTruthy();
  });
});
