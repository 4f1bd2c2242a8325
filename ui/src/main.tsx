import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App, createRouter } from './App';
import { startTransport } from './core/invoke';
import { initI18n } from './i18n';
import './styles/global.css';

// The transport comes first: it takes the token out of the address before the router reads it.
startTransport();
initI18n();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App router={createRouter()} />
    </StrictMode>,
  );
}
