import { useAutosave } from '../../core/autosave/useAutosave';
import { updateProfile, type Profile, type ProfileChange } from './profileCommands';

export const AUTOSAVE_DELAY_MS = 700;

const REQUIRED: readonly (keyof ProfileChange)[] = ['firstName', 'lastName', 'codeName'];

/**
 * The personal-data form's own rules on top of "newest value per field": blank required
 * values are never saved; a name change asks the core for a new code name, and a typed code
 * name goes along with it, so the core keeps what was typed.
 */
export function mergePersonalDataChange(older: ProfileChange, newer: ProfileChange): ProfileChange {
  const next: ProfileChange = { ...older, ...newer };
  for (const field of REQUIRED) {
    const value = newer[field];
    if (typeof value === 'string' && value.trim() === '') delete next[field];
  }
  if ('codeName' in next) {
    delete next.regenerateCodeName;
  } else if ('firstName' in newer || 'lastName' in newer) {
    next.regenerateCodeName = true;
  }
  return next;
}

/** One save's answer, with what the form needs to keep its code-name field true to it. */
export interface PersonalDataSaved {
  profile: Profile;
  /** The code name this save asked for, as typed; undefined when it asked for none. */
  sentCodeName: string | undefined;
  /** The save could change the code name: one was typed or the names changed. */
  touchedCodeName: boolean;
  /** The code name asked for (typed or generated) was taken: a number was added. */
  codeNameAdjusted: boolean;
}

export async function savePersonalData(profileId: string, change: ProfileChange): Promise<PersonalDataSaved> {
  const { codeNameAdjusted, ...profile } = await updateProfile(profileId, change);
  return {
    profile,
    sentCodeName: typeof change.codeName === 'string' ? change.codeName : undefined,
    touchedCodeName: 'codeName' in change || change.regenerateCodeName === true,
    codeNameAdjusted: codeNameAdjusted === true,
  };
}

interface Callbacks {
  onSaved(saved: PersonalDataSaved): void;
  /** Once per run of failures; the engine keeps trying what can get through. */
  onFailed(error: unknown): void;
}

/** The open profile's personal data, saved 700 ms after the last change. */
export function usePersonalDataAutosave(profileId: string, callbacks: Callbacks) {
  return useAutosave<ProfileChange, PersonalDataSaved>(profileId, {
    delayMs: AUTOSAVE_DELAY_MS,
    save: savePersonalData,
    merge: mergePersonalDataChange,
    onSaved: callbacks.onSaved,
    onFailed: (error, firstFailure) => {
      if (firstFailure) callbacks.onFailed(error);
    },
  });
}
