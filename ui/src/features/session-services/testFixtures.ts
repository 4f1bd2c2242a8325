import type { MainService } from '../services/servicesCommands';
import type { Session, SessionAdditionalLine, SessionDetail, SessionMainLine } from './types';

export function sessionOf(overrides: Partial<Session> = {}): Session {
  return {
    id: 's1',
    profileId: 'p1',
    sessionName: 'JoDo-01-2026-03-12',
    customName: null,
    displayName: 'JoDo-01-2026-03-12',
    number: 1,
    date: 1773273600,
    time: 1773306000,
    day: '2026-03-12',
    startTime: '10:00',
    amount: null,
    accountElementId: null,
    billedAt: null,
    excludedFromFinances: false,
    isBilled: false,
    isBilledOrInvoiced: false,
    isAvailableForBilling: true,
    appointmentId: null,
    templateChoice: 'applied',
    selectedTemplateId: null,
    selectedTemplateName: null,
    recurrenceId: null,
    recurrenceException: false,
    createdAt: 0,
    updatedAt: 0,
    ...overrides,
  };
}

export function mainLineOf(overrides: Partial<SessionMainLine> = {}): SessionMainLine {
  return {
    id: 'ml1',
    sessionId: 's1',
    mainServiceId: 'm1',
    title: 'Einzeltherapie',
    description: null,
    unitDurationMinutes: 50,
    pricePerUnit: 90,
    units: 1,
    lineNet: '90.00',
    source: 'custom',
    sourceCode: null,
    multiplier: 1,
    reason: null,
    taxRate: null,
    taxParagraph: null,
    category: null,
    ...overrides,
  };
}

export function additionalLineOf(overrides: Partial<SessionAdditionalLine> = {}): SessionAdditionalLine {
  return {
    id: 'al1',
    sessionId: 's1',
    additionalServiceId: 'a1',
    title: 'Bericht',
    description: null,
    price: 15,
    quantity: 1,
    displayOrder: 0,
    isSelected: true,
    lineNet: '15.00',
    source: 'custom',
    sourceCode: null,
    multiplier: 1,
    reason: null,
    taxRate: null,
    taxParagraph: null,
    category: null,
    ...overrides,
  };
}

export function detailOf(overrides: Partial<SessionDetail> = {}): SessionDetail {
  return {
    session: sessionOf(),
    mainService: null,
    additionalServices: [],
    coverageProviders: [],
    goals: [],
    events: [],
    metricValues: [],
    totals: { net: '0.00', vat: '0.00', gross: '0.00', amount: null },
    ...overrides,
  };
}

export function catalogMainOf(overrides: Partial<MainService> = {}): MainService {
  return {
    id: 'm1',
    userId: 'u1',
    kind: 'main',
    title: 'Einzeltherapie',
    description: null,
    unitDurationMinutes: 50,
    pricePerUnit: 90,
    source: 'custom',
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
    ...overrides,
  };
}
