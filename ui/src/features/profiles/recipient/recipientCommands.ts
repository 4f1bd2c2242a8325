import { invoke } from '../../../core/invoke';
import type { UpdatedProfile } from '../profileCommands';

/** The recipient's text fields the screen edits (the stored object carries more, kept as they are). */
export const RECIPIENT_TEXT_FIELDS = ['firstName', 'lastName', 'addressLine1', 'addressLine2', 'addressLine3', 'phoneNumber', 'email'] as const;
export type RecipientTextField = (typeof RECIPIENT_TEXT_FIELDS)[number];

/** Only the fields carried are written; a carried null clears one. */
export type RecipientChange = Partial<Record<RecipientTextField, string | null>> & {
  isActive?: boolean;
  /** Whole seconds of 00:00 UTC of the day, or null for none. */
  birthDate?: number | null;
};

export interface ProfileSettings {
  invoiceTemplate: string | null;
  customInvoicePassword: string | null;
  serviceSelectedTemplate: string | null;
}

export const updateInvoiceRecipient = (id: string, invoiceRecipient: RecipientChange) =>
  invoke<UpdatedProfile>('profiles.updateProfile', { id, invoiceRecipient });
export const deleteInvoiceRecipient = (id: string) => invoke<null>('profiles.deleteInvoiceRecipient', { id });
export const getProfileSettings = (id: string) => invoke<ProfileSettings | null>('profiles.getSettings', { id });
/** Writes only the fields given. */
export const updateProfileSettings = (id: string, settings: Partial<ProfileSettings>) => invoke<null>('profiles.updateSettings', { id, ...settings });
