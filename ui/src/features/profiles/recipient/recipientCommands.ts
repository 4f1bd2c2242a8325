import { invoke } from '../../../core/invoke';
import type { OrderedFieldsData, UpdatedProfile } from '../profileCommands';

/** The recipient's text fields the screen edits (the stored object carries more, kept as they are). */
export const RECIPIENT_TEXT_FIELDS = ['firstName', 'lastName', 'addressLine1', 'addressLine2', 'addressLine3', 'phoneNumber', 'email'] as const;
export type RecipientTextField = (typeof RECIPIENT_TEXT_FIELDS)[number];

/** Shown on demand from the field menu, in menu order. */
export const RECIPIENT_OPTIONAL_FIELDS = [
  'middleName',
  'insuranceNumber',
  'company',
  'positionInCompany',
  'title',
  'postNominalTitle',
  'healthInsurance',
  'generalPractitioner',
] as const;
export type RecipientOptionalField = (typeof RECIPIENT_OPTIONAL_FIELDS)[number];

/** Only the fields carried are written; a carried null clears one. */
export type RecipientChange = Partial<Record<RecipientTextField | RecipientOptionalField, string | null>> & {
  /** JSON text of the recipient's own custom fields [{key, label, value}]. */
  customFields?: string | null;
  isActive?: boolean;
  /** Whole seconds of 00:00 UTC of the day, or null for none. */
  birthDate?: number | null;
};

export interface ProfileSettings {
  invoiceTemplate: string | null;
  customInvoicePassword: string | null;
  serviceSelectedTemplate: string | null;
}

/** Writes the recipient fields given and, when given, the shown-field lists. */
export const updateInvoiceRecipient = (id: string, invoiceRecipient: RecipientChange, orderedFields?: OrderedFieldsData) =>
  invoke<UpdatedProfile>('profiles.updateProfile', {
    id,
    ...(Object.keys(invoiceRecipient).length > 0 ? { invoiceRecipient } : {}),
    ...(orderedFields ? { orderedFields } : {}),
  });
export const deleteInvoiceRecipient = (id: string) => invoke<null>('profiles.deleteInvoiceRecipient', { id });
export const getProfileSettings = (id: string) => invoke<ProfileSettings | null>('profiles.getSettings', { id });
/** Writes only the fields given. */
export const updateProfileSettings = (id: string, settings: Partial<ProfileSettings>) => invoke<null>('profiles.updateSettings', { id, ...settings });
