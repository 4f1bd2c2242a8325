import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App, createRouter } from './App';
import { forwardCoreDataReset } from './core/events/appEvents';
import { followCloseRequests } from './core/events/pendingSaves';
import { startTransport } from './core/invoke';
import { installGlobalErrorHandlers } from './core/logging/globalErrorHandlers';
import { logger, setCoreLogSink, setLogUserSource } from './core/logging/logger';
import { createPageLogShipper } from './core/logging/pageLogShipper';
import { traceNavigation } from './core/logging/pageTracing';
import { reportRenderError } from './core/logging/renderErrors';
import { initFeedbackForm } from './features/feedback/feedbackStore';
import { followAuthEvents, useAuthStore } from './core/session/authStore';
import { registerAppRouter } from './core/navigation/appRouter';
import { followBackupProgress } from './shell/backupProgress';
import { followMaintenanceEvents } from './core/app/maintenance';
import { closeWindow } from './shell/windowCommands';
import { initI18n } from './i18n';
import './styles/global.css';

installGlobalErrorHandlers();
try {
  // The transport comes first: it takes the token out of the address before the router reads it.
  startTransport();
  // From here on, records reach the log file and errors the error reports.
  const pageLog = createPageLogShipper();
  setCoreLogSink(pageLog.sink);
  window.addEventListener('pagehide', () => void pageLog.flush());
  void initFeedbackForm();
  setLogUserSource(() => useAuthStore.getState().user?.name ?? null);
  forwardCoreDataReset();
  followAuthEvents();
  followBackupProgress();
  followMaintenanceEvents();
  followCloseRequests(closeWindow);
  initI18n();
  const router = createRouter();
  registerAppRouter(router);
  traceNavigation(router);

  const root = document.getElementById('root');
  if (root) {
    createRoot(root, {
      onCaughtError: (error, info) => reportRenderError('caught rendering error:', error, info.componentStack),
      onUncaughtError: (error, info) => reportRenderError('uncaught rendering error:', error, info.componentStack),
      onRecoverableError: (error, info) => reportRenderError('recoverable rendering error:', error, info.componentStack),
    }).render(
      <StrictMode>
        <App router={router} />
      </StrictMode>,
    );
  }
} catch (e) {
  logger.error('App initialization failed', e);
}
