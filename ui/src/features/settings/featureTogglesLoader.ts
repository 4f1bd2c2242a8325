import { createLogger } from '../../core/logging/logger';
import { registerSignedInWork, stillSignedIn } from '../../core/session/signedInWork';
import { useFeatureTogglesStore, type FeatureToggleKey } from '../../core/settings/featureToggles';
import { getFeatureToggles, updateFeatureToggles } from './featureTogglesCommands';

const log = createLogger('feature-toggles');

/** Loads the user's switches; an answer that arrives after they left is dropped. */
export async function loadFeatureToggles(userId: string): Promise<void> {
  const toggles = await getFeatureToggles();
  if (!stillSignedIn(userId)) return;
  useFeatureTogglesStore.setState({ ...toggles, userId });
}

// After every login, and again when a restore or a data deletion replaced the user's data.
registerSignedInWork({ run: loadFeatureToggles, failureMessage: 'Failed to load feature toggles', reloadOnDataReset: true });

let writes: Promise<void> = Promise.resolve();

/**
 * Shows the change at once and writes it; writes go to the core in call order. When one
 * fails, the switches are loaded again, so the screen shows what is stored.
 */
export function setFeatureToggle(key: FeatureToggleKey, value: boolean): Promise<void> {
  const userId = useFeatureTogglesStore.getState().userId;
  useFeatureTogglesStore.setState({ [key]: value });
  const write = writes.then(async () => {
    try {
      await updateFeatureToggles({ [key]: value });
    } catch (e) {
      log.error('Failed to save feature toggles', e);
      if (userId && stillSignedIn(userId)) await loadFeatureToggles(userId).catch(() => {});
    }
  });
  writes = write;
  return write;
}
