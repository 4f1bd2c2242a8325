import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { resetAuthStore } from '../features/auth/authStore';
import { DEFAULT_FEATURE_TOGGLES, useFeatureTogglesStore } from '../features/settings/featureToggles';
import { resetFirstScreen, useAppInfoStore } from '../features/shell/appInfoStore';
import { resetAppLinks } from '../features/shell/appLinks';
import { useBackupProgressStore } from '../features/shell/backupProgress';
import { useSnackbarStore } from '../features/shell/toasts/snackbar';
import { useWindowStore } from '../features/shell/windowStore';
import { initI18n } from '../i18n';

initI18n('de');

afterEach(() => {
  cleanup();
  initI18n('de');
  window.sessionStorage.clear();
  window.localStorage.clear();
  resetAuthStore();
  resetFirstScreen();
  resetAppLinks();
  useAppInfoStore.getState().reset();
  useWindowStore.getState().reset();
  useSnackbarStore.getState().clear();
  useBackupProgressStore.getState().clear();
  useFeatureTogglesStore.setState({ ...DEFAULT_FEATURE_TOGGLES });
});
