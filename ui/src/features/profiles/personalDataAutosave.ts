import { useAutosave } from '../../core/autosave/useAutosave';
import { updateProfile, type Profile, type ProfileChange } from './profileCommands';

export const AUTOSAVE_DELAY_MS = 700;

const REQUIRED: readonly (keyof ProfileChange)[] = ['firstName', 'lastName', 'codeName'];

/**
 * The personal-data form's own rules on top of "newest value per field": blank required
 * values are never saved, and a new name brings a new code name, even over a typed one.
 */
export function mergePersonalDataChange(older: ProfileChange, newer: ProfileChange): ProfileChange {
  const next: ProfileChange = { ...older, ...newer };
  for (const field of REQUIRED) {
    const value = newer[field];
    if (typeof value === 'string' && value.trim() === '') delete next[field];
  }
  if ('codeName' in newer) {
    delete next.regenerateCodeName;
  } else if ('firstName' in newer || 'lastName' in newer) {
    next.regenerateCodeName = true;
    delete next.codeName;
  }
  return next;
}

interface Callbacks {
  onSaved(profile: Profile): void;
  /** Once per run of failures; the engine keeps trying what can get through. */
  onFailed(error: unknown): void;
}

/** The open profile's personal data, saved 700 ms after the last change. */
export function usePersonalDataAutosave(profileId: string, callbacks: Callbacks) {
  return useAutosave<ProfileChange, Profile>(profileId, {
    delayMs: AUTOSAVE_DELAY_MS,
    save: updateProfile,
    merge: mergePersonalDataChange,
    onSaved: callbacks.onSaved,
    onFailed: (error, firstFailure) => {
      if (firstFailure) callbacks.onFailed(error);
    },
  });
}
