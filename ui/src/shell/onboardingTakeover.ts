import type { ComponentType } from 'react';
import { create } from 'zustand';
import { registerStoreReset } from '../core/events/appEvents';

interface OnboardingTakeoverState {
  /** The user's onboarding state says the first-run wizard is due. */
  due: boolean;
  /** The wizard screen; the onboarding feature brings it. */
  Wizard: ComponentType | null;
}

/**
 * While the wizard is due it replaces the whole application layout: no navigation, no
 * title bar. The onboarding feature registers its screen and sets `due` from the state it
 * loads after login.
 */
export const useOnboardingTakeoverStore = create<OnboardingTakeoverState>()(() => ({ due: false, Wizard: null }));

// The next user's onboarding state is their own.
registerStoreReset(useOnboardingTakeoverStore, () => ({ due: false }));

export function registerOnboardingWizard(Wizard: ComponentType | null): void {
  useOnboardingTakeoverStore.setState({ Wizard });
}

export function setOnboardingDue(due: boolean): void {
  useOnboardingTakeoverStore.setState({ due });
}

/** The wizard to show instead of the layout, or null. */
export function useOnboardingTakeover(): ComponentType | null {
  return useOnboardingTakeoverStore((s) => (s.due ? s.Wizard : null));
}
