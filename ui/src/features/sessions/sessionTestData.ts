import type { Session, SessionDetail } from './sessionCommands';

/** A session as the core answers it, for screen tests. */
export function testSession(overrides: Partial<Session> & { id: string; day: string }): Session {
  const [y, m, d] = overrides.day.split('-').map(Number) as [number, number, number];
  const date = Date.UTC(y, m - 1, d) / 1000;
  const name = `AnBe_1_${overrides.day.slice(8, 10)}.${overrides.day.slice(5, 7)}.${overrides.day.slice(2, 4)}`;
  return {
    profileId: 'p-anna',
    sessionName: overrides.sessionName ?? name,
    customName: null,
    displayName: overrides.sessionName ?? name,
    number: 1,
    date,
    time: date + 10 * 3600,
    startTime: '10:00',
    amount: null,
    accountElementId: null,
    billedAt: null,
    excludedFromFinances: false,
    isBilled: false,
    isBilledOrInvoiced: false,
    isAvailableForBilling: true,
    appointmentId: null,
    templateChoice: 'untouched',
    selectedTemplateId: null,
    selectedTemplateName: null,
    recurrenceId: null,
    recurrenceException: false,
    createdAt: 0,
    updatedAt: 0,
    ...overrides,
  };
}

export function detailOf(session: Session): SessionDetail {
  return {
    session,
    mainService: null,
    additionalServices: [],
    coverageProviders: [],
    goals: [],
    events: [],
    metricValues: [],
    totals: { net: '0.00', vat: '0.00', gross: '0.00', amount: session.amount },
  };
}
