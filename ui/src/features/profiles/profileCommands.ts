import { invoke } from '../../core/invoke';

export type Gender = 'male' | 'female' | 'diverse' | 'not_given';
export const GENDERS: readonly Gender[] = ['male', 'female', 'diverse', 'not_given'];

export type SortProfileBy = 'last_name' | 'code_name' | 'number_of_sessions' | 'profile_number';
export type SortProfileDirection = 'asc' | 'desc';
export type ShowProfileFilter = 'all' | 'active' | 'inactive';

export interface ProfileFilter {
  sortBy: SortProfileBy;
  sortDirection: SortProfileDirection;
  showFilter: ShowProfileFilter;
  searchTerm: string | null;
}

export const SORT_FIELDS: readonly SortProfileBy[] = ['last_name', 'code_name', 'number_of_sessions', 'profile_number'];
export const SHOW_FILTERS: readonly ShowProfileFilter[] = ['all', 'active', 'inactive'];

export interface ProfileListItem {
  id: string;
  firstName: string;
  lastName: string;
  codeName: string;
  /** First and last name, or the code name when both are empty. */
  fullName: string;
  avatarPath: string | null;
  profileNumber: number | null;
  isActive: boolean;
  isExample: boolean;
  numberOfSessions: number;
  /** Picks the default avatar; absent from older cores. */
  gender?: Gender | null;
}

export interface ProfileList {
  items: ProfileListItem[];
  /** The filter as the core understood it: unknown parts replaced by the defaults. */
  filter: ProfileFilter;
  sortIsDefault: boolean;
  showIsDefault: boolean;
}

export interface CustomFieldEntry {
  key: string;
  label: string;
  value: string;
}

export interface OrderedFieldsData {
  personal: string[];
  invoice: string[];
}

/** The optional fields, in the order the field menu offers them. */
export const PREDEFINED_PROFILE_FIELDS = [
  'middleName',
  'profileNumber',
  'company',
  'positionInCompany',
  'title',
  'postNominalTitle',
  'healthInsurance',
  'generalPractitioner',
] as const;
export type PredefinedProfileField = (typeof PREDEFINED_PROFILE_FIELDS)[number];

export interface Profile {
  id: string;
  userId: string;
  firstName: string;
  lastName: string;
  codeName: string;
  fullName: string;
  profileNumber: number | null;
  /** UTC midnight of the day, in whole seconds. */
  birthDate: number | null;
  /** Whole years today, or null when unknown or implausible. */
  age: number | null;
  gender: Gender | null;
  avatarPath: string | null;
  insuranceNumber: string | null;
  phoneNumber: string | null;
  email: string | null;
  addressLine1: string | null;
  addressLine2: string | null;
  addressLine3: string | null;
  middleName: string | null;
  company: string | null;
  positionInCompany: string | null;
  title: string | null;
  postNominalTitle: string | null;
  healthInsurance: string | null;
  generalPractitioner: string | null;
  notes: string | null;
  isActive: boolean;
  isExample: boolean;
  orderedFields: OrderedFieldsData;
  customFields: CustomFieldEntry[];
  invoiceRecipient: Record<string, unknown> | null;
  invoiceTemplate: string | null;
  serviceSelectedTemplate: string | null;
  connectCallId: string | null;
  createdAt: number;
  numberOfSessions: number;
  activeDiagnosisLabels: string[];
}

export interface CreateProfileArgs {
  firstName: string;
  lastName: string;
  codeName: string;
  avatarPath: string | null;
  isActive: boolean;
}

/** Text fields of the personal-data form; the core turns empty ones into null. */
export type ProfileTextField =
  | 'firstName'
  | 'lastName'
  | 'codeName'
  | 'insuranceNumber'
  | 'phoneNumber'
  | 'email'
  | 'addressLine1'
  | 'addressLine2'
  | 'addressLine3'
  | 'middleName'
  | 'company'
  | 'positionInCompany'
  | 'title'
  | 'postNominalTitle'
  | 'healthInsurance'
  | 'generalPractitioner'
  | 'notes';

/** A change as the core takes it: only what is present is written. */
export interface ProfileChange extends Partial<Record<ProfileTextField, string | null>> {
  /** "YYYY-MM-DD", or empty for none. */
  birthDate?: string | null;
  gender?: Gender | '' | null;
  /** What the number input holds; the core keeps whole numbers only. */
  profileNumber?: string | number | null;
  avatarPath?: string | null;
  isActive?: boolean;
  orderedFields?: OrderedFieldsData;
  customFields?: CustomFieldEntry[];
  /** The names changed: the core makes a new, unique code name while the stored one is still generated. */
  regenerateCodeName?: boolean;
}

/** The saved profile; `codeNameAdjusted` when the code name asked for was taken and a number was added. */
export type UpdatedProfile = Profile & { codeNameAdjusted?: boolean };

export const listProfiles = (filter: Partial<ProfileFilter>) => invoke<ProfileList>('profiles.getAllProfiles', { filter });
export const getProfileCount = () => invoke<number>('profiles.getProfileCount');
export const getProfile = (id: string) => invoke<Profile | null>('profiles.getProfileByUuid', { id });
export const createProfile = (args: CreateProfileArgs) => invoke<Profile>('profiles.createProfile', args);
export const updateProfile = (id: string, change: ProfileChange) => invoke<UpdatedProfile>('profiles.updateProfile', { id, ...change });
export const deleteProfile = (id: string) => invoke<{ deleted: boolean }>('profiles.deleteProfile', { id });
export const generateCodeName = (firstName: string, lastName: string) =>
  invoke<string>('profiles.generateCodeName', { firstName, lastName });
export const hasProfileWithName = (firstName: string, lastName: string) =>
  invoke<boolean>('profiles.hasProfileWithName', { firstName, lastName });

/** "YYYY-MM-DD" of a stored day (UTC midnight), for a date input. */
export function dayInputValue(seconds: number | null): string {
  if (seconds === null) return '';
  return new Date(seconds * 1000).toISOString().slice(0, 10);
}
