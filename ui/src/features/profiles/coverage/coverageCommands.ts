import { invoke } from '../../../core/invoke';

export interface CoverageGrant {
  id: string;
  coverageProviderId: string;
  description: string | null;
  /** Half units allowed (2.5). */
  unitCount: number;
  /** 00:00 UTC of the grant's day, in seconds. */
  date: number;
  /** Below this count the provider's balance would turn negative; only on grants listed with their provider. */
  leastUnitCount?: number;
}

export interface CoverageProvider {
  id: string;
  profileId: string;
  name: string;
  createdAt: number;
  totalUnits: number;
  usedUnits: number;
  /** May be negative. */
  remainingUnits: number;
  /** 0–100, rounded; 0 without grants. */
  usagePercent: number;
  coverageGrants: CoverageGrant[];
}

export interface CoverageProviderSession {
  sessionId: string;
  sessionName: string;
  date: number;
  useSessionCount: number;
}

export interface GrantFields {
  unitCount: number;
  /** "YYYY-MM-DD". */
  date: string;
  description: string | null;
}

const withoutNull = ({ description, ...rest }: GrantFields) => (description === null ? rest : { ...rest, description });

export const getCoverageProviders = (profileId: string) => invoke<CoverageProvider[]>('profiles.getCoverageProviders', { profileId });
export const getSessionsForCoverageProvider = (id: string) =>
  invoke<CoverageProviderSession[]>('profiles.getSessionsForCoverageProvider', { id });
export const createCoverageProvider = (profileId: string, name: string, firstGrant: GrantFields | null) =>
  invoke<CoverageProvider>('profiles.createCoverageProvider', firstGrant ? { profileId, name, firstGrant: withoutNull(firstGrant) } : { profileId, name });
export const updateCoverageProvider = (id: string, name: string) => invoke<CoverageProvider>('profiles.updateCoverageProvider', { id, name });
export const deleteCoverageProvider = (id: string) => invoke<{ deleted: boolean }>('profiles.deleteCoverageProvider', { id });
export const createCoverageGrant = (coverageProviderId: string, fields: GrantFields) =>
  invoke<CoverageGrant>('profiles.createCoverageGrant', { coverageProviderId, ...withoutNull(fields) });
export const updateCoverageGrant = (id: string, fields: GrantFields) => invoke<CoverageGrant>('profiles.updateCoverageGrant', { id, ...withoutNull(fields) });
export const deleteCoverageGrant = (id: string) => invoke<{ deleted: boolean }>('profiles.deleteCoverageGrant', { id });
