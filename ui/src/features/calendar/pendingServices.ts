import type { ServiceTemplate } from '../service_templates/serviceTemplatesCommands';
import type { AdditionalService, MainService } from '../services/servicesCommands';
import type { AdditionalLineInput, MainLineInput } from '../session-services/types';

/** The services a new session will get; nothing is written before the form is saved. */
export interface PendingServices {
  main: MainLineInput | null;
  additional: AdditionalLineInput[];
}

export const NO_PENDING_SERVICES: PendingServices = { main: null, additional: [] };

// The same snapshot fields as anywhere else a catalog entry is copied onto a session.
const snapshotOf = (entry: MainService | AdditionalService) => ({
  title: entry.title,
  description: entry.description,
  source: entry.source,
  sourceCode: entry.sourceCode,
  multiplier: entry.defaultMultiplier,
  taxRate: entry.taxRate,
  taxParagraph: entry.taxParagraph,
  category: entry.category,
});

export function mainLineOf(service: MainService, units = 1): MainLineInput {
  return { ...snapshotOf(service), mainServiceId: service.id, unitDurationMinutes: service.unitDurationMinutes, pricePerUnit: service.pricePerUnit, units };
}

export function additionalLineOf(service: AdditionalService, quantity = 1, isSelected = true): AdditionalLineInput {
  return { ...snapshotOf(service), additionalServiceId: service.id, price: service.price, quantity, isSelected };
}

/** Adds an additional service once; the order is the order of adding. */
export function withAdditional(pending: PendingServices, service: AdditionalService): PendingServices {
  if (pending.additional.some((l) => l.additionalServiceId === service.id)) return pending;
  return { ...pending, additional: [...pending.additional, additionalLineOf(service)] };
}

/** A template replaces the list; entries no longer in the catalog are left out. */
export function fromTemplate(template: ServiceTemplate, mains: MainService[], additionals: AdditionalService[]): PendingServices {
  const main = template.mainService ? mains.find((m) => m.id === template.mainService!.mainServiceId) : undefined;
  const additional = [...template.additionalServices]
    .sort((a, b) => a.displayOrder - b.displayOrder)
    .flatMap((row) => {
      const service = additionals.find((a) => a.id === row.additionalServiceId);
      return service ? [additionalLineOf(service, row.defaultQuantity, row.isSelectedByDefault)] : [];
    });
  return { main: main ? mainLineOf(main, template.mainService!.defaultUnits) : null, additional };
}

/** What the core is sent: the order of the list becomes the display order. */
export function pendingServicesArgs(pending: PendingServices): { mainService?: MainLineInput; additionalServices?: AdditionalLineInput[] } {
  return {
    ...(pending.main ? { mainService: pending.main } : {}),
    ...(pending.additional.length > 0 ? { additionalServices: pending.additional.map((l, i) => ({ ...l, displayOrder: i })) } : {}),
  };
}
