import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { initI18n } from '../i18n';

initI18n('de');

afterEach(() => {
  cleanup();
  initI18n('de');
  window.sessionStorage.clear();
  window.localStorage.clear();
});
