import './editorShims';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { resetAuthStore } from '../core/session/authStore';
import { resetSignedInWork } from '../core/session/signedInWork';
import { DEFAULT_FEATURE_TOGGLES, useFeatureTogglesStore } from '../core/settings/featureToggles';
import { resetFirstScreen, useAppInfoStore } from '../core/app/appInfoStore';
import { resetAppLinks } from '../core/app/appLinks';
import { useBackupProgressStore } from '../shell/backupProgress';
import { resetMaintenance } from '../core/app/maintenance';
import { useSnackbarStore } from '../shared/toasts/snackbar';
import { useWindowStore } from '../shell/windowStore';
import { initI18n } from '../i18n';

initI18n('de');

afterEach(() => {
  cleanup();
  initI18n('de');
  window.sessionStorage.clear();
  window.localStorage.clear();
  resetAuthStore();
  // Each test is a fresh start: the next login runs the signed-in work again.
  resetSignedInWork();
  resetFirstScreen();
  resetAppLinks();
  useAppInfoStore.getState().reset();
  useWindowStore.getState().reset();
  useSnackbarStore.getState().clear();
  useBackupProgressStore.getState().clear();
  resetMaintenance();
  useFeatureTogglesStore.setState({ ...DEFAULT_FEATURE_TOGGLES, userId: null });
});
