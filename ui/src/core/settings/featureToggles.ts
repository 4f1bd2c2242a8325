import { create } from 'zustand';
import { registerStoreReset } from '../events/appEvents';

export interface FeatureToggles {
  supervisionsEnabled: boolean;
  privateProtocolEnabled: boolean;
  profileAvatarsEnabled: boolean;
  holidaysEnabled: boolean;
  showCodenameOnly: boolean;
}

export const DEFAULT_FEATURE_TOGGLES: Readonly<FeatureToggles> = Object.freeze({
  supervisionsEnabled: false,
  privateProtocolEnabled: true,
  profileAvatarsEnabled: true,
  holidaysEnabled: true,
  showCodenameOnly: false,
});

/**
 * The switches as the screens read them. Until the settings feature loads the user's own
 * switches from the core, everyone has the defaults.
 */
export const useFeatureTogglesStore = create<FeatureToggles>()(() => ({ ...DEFAULT_FEATURE_TOGGLES }));

registerStoreReset(useFeatureTogglesStore, () => ({ ...DEFAULT_FEATURE_TOGGLES }));

export function useFeatureToggles(): FeatureToggles {
  return useFeatureTogglesStore();
}
