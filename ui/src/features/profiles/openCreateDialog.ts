/**
 * Other screens open the client list with the create dialog up ("first client" on the start
 * screen): navigate to PROFILES_PATH with this state. The state is navigation-only, never in
 * the address, so reloading or going back does not open the dialog again.
 */
export const PROFILES_PATH = '/profiles';
export const CREATE_PROFILE_STATE = { createProfile: true } as const;

export function asksForCreateDialog(state: unknown): boolean {
  return typeof state === 'object' && state !== null && (state as { createProfile?: unknown }).createProfile === true;
}
