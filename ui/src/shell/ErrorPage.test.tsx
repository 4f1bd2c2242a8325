import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { initI18n } from '../i18n';
import { renderRoutes } from '../test/app';
import { ErrorPage } from './ErrorPage';
import { RootLayout } from './layouts';

let broken = true;
function Fragile() {
  if (broken) throw new Error('render failed');
  return <h1>Wieder da</h1>;
}

describe('ErrorPage', () => {
  it('replaces a failed screen with texts in the interface language; "Erneut versuchen" renders the route anew', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { core, path } = renderRoutes('/fragile?x=1', {}, [
      { element: <RootLayout />, errorElement: <ErrorPage />, children: [{ path: 'fragile', element: <Fragile /> }, { path: '/', element: <p>Start</p> }] },
    ]);
    expect(await screen.findByRole('heading', { name: 'Etwas ist schiefgelaufen' })).toBeTruthy();
    expect(screen.getByText('Ein unerwarteter Fehler ist aufgetreten. Sie können es erneut versuchen oder zur Startseite wechseln.')).toBeTruthy();
    expect(error.mock.calls.some((c) => String(c[0]).startsWith('[render] [user=-] rendering failed: Error: render failed'))).toBe(true);
    expect(core.count('app.ready')).toBe(1);

    broken = false;
    await userEvent.click(screen.getByRole('button', { name: 'Erneut versuchen' }));
    expect(await screen.findByRole('heading', { name: 'Wieder da' })).toBeTruthy();
    expect(path()).toBe('/fragile?x=1');

    broken = true;
    const again = renderRoutes('/fragile', {}, [
      { element: <RootLayout />, errorElement: <ErrorPage />, children: [{ path: 'fragile', element: <Fragile /> }, { path: '/', element: <p>Start</p> }] },
    ]);
    await userEvent.click((await screen.findAllByRole('link', { name: 'Zur Startseite' })).at(-1)!);
    expect(again.path()).toBe('/');
  });

  it('speaks English when the interface does', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    initI18n('en');
    broken = true;
    renderRoutes('/fragile', {}, [{ element: <RootLayout />, errorElement: <ErrorPage />, children: [{ path: 'fragile', element: <Fragile /> }] }]);
    expect(await screen.findByRole('heading', { name: 'Something went wrong' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
    expect(screen.getByRole('link', { name: 'Go to the start page' })).toBeTruthy();
    expect(document.querySelector('.error-layout')?.getAttribute('lang')).toBe('en');
  });
});
