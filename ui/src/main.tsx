import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App, createRouter } from './App';
import { forwardCoreDataReset } from './core/events/appEvents';
import { followCloseRequests } from './core/events/pendingSaves';
import { startTransport } from './core/invoke';
import { installGlobalErrorHandlers } from './core/logging/globalErrorHandlers';
import { logger, setLogUserSource } from './core/logging/logger';
import { followAuthEvents, useAuthStore } from './core/session/authStore';
import { registerAppRouter } from './core/navigation/appRouter';
import { followBackupProgress } from './shell/backupProgress';
import { closeWindow } from './shell/windowCommands';
import { initI18n } from './i18n';
import './styles/global.css';

installGlobalErrorHandlers();
try {
  // The transport comes first: it takes the token out of the address before the router reads it.
  startTransport();
  setLogUserSource(() => useAuthStore.getState().user?.name ?? null);
  forwardCoreDataReset();
  followAuthEvents();
  followBackupProgress();
  followCloseRequests(closeWindow);
  initI18n();
  const router = createRouter();
  registerAppRouter(router);

  const root = document.getElementById('root');
  if (root) {
    createRoot(root, {
      onCaughtError: (error) => logger.error('caught rendering error:', error),
      onUncaughtError: (error) => logger.error('uncaught rendering error:', error),
      onRecoverableError: (error) => logger.warn('recoverable rendering error:', error),
    }).render(
      <StrictMode>
        <App router={router} />
      </StrictMode>,
    );
  }
} catch (e) {
  logger.error('App initialization failed', e);
}
