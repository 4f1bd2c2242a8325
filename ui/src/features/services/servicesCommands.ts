import { invoke } from '../../core/invoke';

export type CatalogKind = 'main' | 'additional';
export type ServiceSource = 'custom' | 'gop' | 'gop_2024' | 'gebueh' | 'ebm';

export interface CategoryRef {
  builtinKey: string | null;
  customCategoryId: string | null;
}

export interface MultiplierOption {
  value: number;
  isRecommended: boolean;
  label?: string;
}

interface CatalogEntryBase {
  id: string;
  userId: string;
  title: string;
  description: string | null;
  source: ServiceSource;
  sourceCode: string | null;
  sourceEntryId: string | null;
  defaultMultiplier: number;
  multiplierOptions: MultiplierOption[] | null;
  maxStandardMultiplier: number | null;
  /** A fraction 0–1; null: the billing account's rate applies. */
  taxRate: number | null;
  taxParagraph: string | null;
  category: CategoryRef | null;
  isActive: boolean;
  createdAt: number;
  updatedAt: number;
}

export interface MainService extends CatalogEntryBase {
  kind: 'main';
  unitDurationMinutes: number;
  pricePerUnit: number;
}

export interface AdditionalService extends CatalogEntryBase {
  kind: 'additional';
  price: number;
}

export type CatalogEntry = MainService | AdditionalService;
export type CatalogEntryOf<K extends CatalogKind> = K extends 'main' ? MainService : AdditionalService;

export function entryPrice(entry: CatalogEntry): number {
  return entry.kind === 'main' ? entry.pricePerUnit : entry.price;
}

/** The field the core reads the price from. */
export function priceField(kind: CatalogKind): 'pricePerUnit' | 'price' {
  return kind === 'main' ? 'pricePerUnit' : 'price';
}

/** What the entry dialog sends: the texts as typed (the core trims, parses and checks them). */
export interface CatalogEntryForm {
  title: string;
  description: string;
  price: string;
  /** Main services only. */
  unitDurationMinutes?: string;
  taxRate: number | null;
  taxParagraph: string;
}

function formArgs(kind: CatalogKind, form: CatalogEntryForm): Record<string, unknown> {
  const args: Record<string, unknown> = {
    kind,
    title: form.title,
    description: form.description,
    [priceField(kind)]: form.price,
    taxRate: form.taxRate,
    taxParagraph: form.taxParagraph,
  };
  if (kind === 'main') args.unitDurationMinutes = form.unitDurationMinutes ?? '';
  return args;
}

export function getAllServices<K extends CatalogKind>(kind: K): Promise<CatalogEntryOf<K>[]> {
  return invoke('services.getAll', { kind });
}

export function searchServices<K extends CatalogKind>(kind: K, query: string): Promise<CatalogEntryOf<K>[]> {
  return invoke('services.search', { kind, query });
}

export function createService<K extends CatalogKind>(kind: K, form: CatalogEntryForm): Promise<CatalogEntryOf<K>> {
  return invoke('services.create', formArgs(kind, form));
}

export function updateService<K extends CatalogKind>(kind: K, id: string, form: CatalogEntryForm): Promise<CatalogEntryOf<K>> {
  return invoke('services.update', { ...formArgs(kind, form), id });
}

export function setServiceActive<K extends CatalogKind>(kind: K, id: string, isActive: boolean): Promise<CatalogEntryOf<K>> {
  return invoke('services.update', { kind, id, isActive });
}

export function deleteService(kind: CatalogKind, id: string): Promise<null> {
  return invoke('services.delete', { kind, id });
}

export function seedServicesIfNeeded(kind: CatalogKind): Promise<{ seeded: boolean }> {
  return invoke('services.seedDefaultsIfNeeded', { kind });
}

export function bootstrapServiceCatalogs(): Promise<{ ran: boolean }> {
  return invoke('services.bootstrap', {});
}

export interface TaxRateChoices {
  /** Whole percentages, e.g. [0, 10, 20]. */
  percentages: number[];
  fromBillingAccount: boolean;
}

export function getTaxRateChoices(): Promise<TaxRateChoices> {
  return invoke('services.taxRateChoices', {});
}
