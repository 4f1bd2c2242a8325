import { invoke } from '../../core/invoke';
import type { FeatureToggles } from '../../core/settings/featureToggles';

/** The user's switches; the defaults when none are stored. */
export function getFeatureToggles(): Promise<FeatureToggles> {
  return invoke<FeatureToggles>('feature_toggles.get');
}

/** Writes only the named switches; answers all of them as stored. */
export function updateFeatureToggles(change: Partial<FeatureToggles>): Promise<FeatureToggles> {
  return invoke<FeatureToggles>('feature_toggles.update', change);
}
