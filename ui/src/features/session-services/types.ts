import type { CategoryRef, ServiceSource } from '../services/servicesCommands';

export type TemplateChoice = 'untouched' | 'none' | 'applied';

/** One session as the core answers it; day and startTime are local to the user's zone. */
export interface Session {
  id: string;
  profileId: string;
  sessionName: string;
  customName: string | null;
  displayName: string;
  number: number | null;
  date: number;
  time: number;
  day: string;
  startTime: string;
  /** Gross amount as a decimal string ("108.00"), null without services. */
  amount: string | null;
  accountElementId: string | null;
  billedAt: number | null;
  excludedFromFinances: boolean;
  isBilled: boolean;
  isBilledOrInvoiced: boolean;
  isAvailableForBilling: boolean;
  appointmentId: string | null;
  templateChoice: TemplateChoice;
  selectedTemplateId: string | null;
  selectedTemplateName: string | null;
  recurrenceId: string | null;
  recurrenceException: boolean;
  createdAt: number;
  updatedAt: number;
}

/** What main and additional lines share: a copy of the catalog entry taken at the time. */
export interface ServiceLineFields {
  id: string;
  sessionId: string;
  title: string;
  description: string | null;
  source: ServiceSource;
  sourceCode: string | null;
  multiplier: number;
  reason: string | null;
  /** A fraction 0–1; null: not set. */
  taxRate: number | null;
  taxParagraph: string | null;
  category: CategoryRef | null;
  /** price × quantity × factor, as a decimal string. */
  lineNet: string;
}

export interface SessionMainLine extends ServiceLineFields {
  mainServiceId: string | null;
  unitDurationMinutes: number;
  pricePerUnit: number;
  units: number;
}

export interface SessionAdditionalLine extends ServiceLineFields {
  additionalServiceId: string | null;
  price: number;
  quantity: number;
  displayOrder: number;
  isSelected: boolean;
}

export interface SessionCoverageLink {
  id: string;
  sessionId: string;
  coverageProviderId: string;
  useSessionCount: number;
}

export interface SessionGoalLink {
  id: string;
  sessionId: string;
  goalId: string;
  markedAchievedInSession: boolean;
}

export interface SessionEventLink {
  id: string;
  sessionId: string;
  eventId: string;
}

export interface SessionMetricValue {
  id: string;
  sessionId: string;
  metricId: string;
  value: number;
}

/** Sums of the selected lines as decimal strings ("90.00"); exact, computed by the core. */
export interface SessionTotals {
  net: string;
  vat: string;
  gross: string;
  amount: string | null;
}

export interface SessionDetail {
  session: Session;
  mainService: SessionMainLine | null;
  additionalServices: SessionAdditionalLine[];
  coverageProviders: SessionCoverageLink[];
  goals: SessionGoalLink[];
  events: SessionEventLink[];
  metricValues: SessionMetricValue[];
  totals: SessionTotals;
}

/** What a line write sends; the core checks every field again. */
export interface LineInputBase {
  title: string;
  description?: string | null;
  source?: ServiceSource;
  sourceCode?: string | null;
  multiplier?: number;
  reason?: string | null;
  taxRate?: number | null;
  taxParagraph?: string | null;
  category?: CategoryRef | null;
}

export interface MainLineInput extends LineInputBase {
  pricePerUnit: number;
  mainServiceId?: string | null;
  unitDurationMinutes?: number;
  units?: number;
}

export interface AdditionalLineInput extends LineInputBase {
  price: number;
  quantity?: number;
  additionalServiceId?: string | null;
  isSelected?: boolean;
  displayOrder?: number;
}

export type LineKind = 'main' | 'additional';

/** A coverage provider of the client with its units (decimals; remaining may be negative). */
export interface CoverageProvider {
  id: string;
  profileId: string;
  name: string;
  createdAt: number;
  totalUnits: number;
  usedUnits: number;
  remainingUnits: number;
  usagePercent: number;
}

export interface CoverageWish {
  coverageProviderId: string;
  useSessionCount: number;
}
