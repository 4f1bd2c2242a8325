import { Outlet } from 'react-router';
import { TitleBar } from './TitleBar';
import './AppShell.css';

export function AppShell() {
  return (
    <div className="app">
      <TitleBar />
      <div className="app-content">
        <Outlet />
      </div>
    </div>
  );
}
