import { create } from 'zustand';
import { registerStoreReset } from '../events/appEvents';

export interface FeatureToggles {
  supervisionsEnabled: boolean;
  privateProtocolEnabled: boolean;
  profileAvatarsEnabled: boolean;
  holidaysEnabled: boolean;
  showCodenameOnly: boolean;
}

export type FeatureToggleKey = keyof FeatureToggles;

export const DEFAULT_FEATURE_TOGGLES: Readonly<FeatureToggles> = Object.freeze({
  supervisionsEnabled: false,
  privateProtocolEnabled: true,
  profileAvatarsEnabled: true,
  holidaysEnabled: true,
  showCodenameOnly: false,
});

export interface FeatureTogglesState extends FeatureToggles {
  /** Whose switches these are; null until they are loaded (everyone has the defaults till then). */
  userId: string | null;
}

/**
 * The switches as the screens read them. The settings feature loads the user's own after
 * login (`features/settings/featureTogglesLoader.ts`) and writes their changes.
 */
export const useFeatureTogglesStore = create<FeatureTogglesState>()(() => ({ ...DEFAULT_FEATURE_TOGGLES, userId: null }));

registerStoreReset(useFeatureTogglesStore, () => ({ ...DEFAULT_FEATURE_TOGGLES, userId: null }));

export function useFeatureToggles(): FeatureToggles {
  return useFeatureTogglesStore();
}
