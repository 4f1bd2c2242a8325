import { create } from 'zustand';
import { diagnosticsConfig } from '../../core/logging/diagnosticsCommands';
import { createLogger } from '../../core/logging/logger';

const log = createLogger('feedback');

interface FeedbackState {
  /** Only with an error-reporting address: the form goes to that service. */
  available: boolean;
  /** Only where the host can capture its window. */
  screenshot: boolean;
  open: boolean;
  show(): void;
  hide(): void;
}

export const useFeedbackStore = create<FeedbackState>((set, get) => ({
  available: false,
  screenshot: false,
  open: false,
  show: () => {
    if (get().available) set({ open: true });
  },
  hide: () => set({ open: false }),
}));

let registering: Promise<void> | null = null;

/**
 * Registers the feedback form with the reporting the core has set up; without a reporting
 * address there is no form and no button. Asks once.
 */
export function initFeedbackForm(): Promise<void> {
  registering ??= diagnosticsConfig().then(
    (config) => useFeedbackStore.setState({ available: config.reporting, screenshot: config.screenshot }),
    (e: unknown) => log.warn('feedback form not available:', e),
  );
  return registering;
}

/** For tests: forget the registration. */
export function resetFeedbackForm(): void {
  registering = null;
  useFeedbackStore.setState({ available: false, screenshot: false, open: false });
}
