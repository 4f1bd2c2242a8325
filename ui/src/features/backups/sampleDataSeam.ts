/**
 * Removing the onboarding sample data belongs to data management. It plugs in here; until
 * it does, the backup page shows no sample-data card.
 */
export interface SampleDataRemoval {
  /** Whether the user still has sample clients. */
  hasSampleData(): Promise<boolean>;
  /** Removes every sample entry; the user's own data stays. */
  removeSampleData(): Promise<void>;
}

let removal: SampleDataRemoval | null = null;

export function registerSampleDataRemoval(seam: SampleDataRemoval): () => void {
  removal = seam;
  return () => {
    if (removal === seam) removal = null;
  };
}

export function sampleDataRemoval(): SampleDataRemoval | null {
  return removal;
}
