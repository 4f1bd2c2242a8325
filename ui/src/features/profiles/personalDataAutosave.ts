import { useEffect, useMemo, useRef } from 'react';
import { appEvents } from '../../core/events/appEvents';
import { registerPendingSave } from '../../core/events/pendingSaves';
import { createLogger } from '../../core/logging/logger';
import { updateProfile, type Profile, type ProfileChange } from './profileCommands';

const log = createLogger('personal-data-autosave');

export const AUTOSAVE_DELAY_MS = 700;

const REQUIRED: readonly (keyof ProfileChange)[] = ['firstName', 'lastName', 'codeName'];

interface Callbacks {
  onSaved(profile: Profile): void;
  onFailed(error: unknown): void;
}

/**
 * The personal-data form's batched save: every change restarts the 700 ms wait, and the
 * save carries every field changed since the last one (newest value per field). Saves of
 * one profile go out one after the other, in order.
 */
export class PersonalDataAutosave {
  private pending: ProfileChange = {};
  private timer: ReturnType<typeof setTimeout> | null = null;
  private chain: Promise<void> = Promise.resolve();

  constructor(
    readonly profileId: string,
    private readonly callbacks: Callbacks,
  ) {}

  change(change: ProfileChange): void {
    const next: ProfileChange = { ...this.pending, ...change };
    for (const field of REQUIRED) {
      // Blank required values are never saved.
      const value = change[field];
      if (typeof value === 'string' && value.trim() === '') delete next[field];
    }
    if ('codeName' in change) {
      delete next.regenerateCodeName;
    } else if ('firstName' in change || 'lastName' in change) {
      // A new name brings a new code name, even over a typed one.
      next.regenerateCodeName = true;
      delete next.codeName;
    }
    this.pending = next;
    this.restartTimer();
  }

  hasPending(): boolean {
    return Object.keys(this.pending).length > 0;
  }

  /** Saves what is pending now; resolves when it (and every save before it) is done. */
  flush(): Promise<void> {
    this.stopTimer();
    if (!this.hasPending()) return this.chain;
    const batch = this.pending;
    this.pending = {};
    this.chain = this.chain.then(() => this.send(batch));
    return this.chain;
  }

  private async send(batch: ProfileChange): Promise<void> {
    try {
      this.callbacks.onSaved(await updateProfile(this.profileId, batch));
    } catch (e) {
      log.warn('saving personal data failed', e);
      this.callbacks.onFailed(e);
    }
  }

  private restartTimer(): void {
    this.stopTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.flush();
    }, AUTOSAVE_DELAY_MS);
  }

  private stopTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}

/**
 * One autosave per open profile. Switching to another profile, leaving the page, logout,
 * closing the window and a data reset all write what is pending first.
 */
export function usePersonalDataAutosave(profileId: string, callbacks: Callbacks): PersonalDataAutosave {
  const latest = useRef(callbacks);
  latest.current = callbacks;
  const autosave = useMemo(
    () =>
      new PersonalDataAutosave(profileId, {
        onSaved: (p) => latest.current.onSaved(p),
        onFailed: (e) => latest.current.onFailed(e),
      }),
    [profileId],
  );
  useEffect(() => {
    const unregister = registerPendingSave(() => autosave.flush());
    const offReset = appEvents.on('data-reset', () => void autosave.flush());
    return () => {
      unregister();
      offReset();
      void autosave.flush();
    };
  }, [autosave]);
  return autosave;
}
