import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { renderRoutes } from '../test/app';
import { ErrorPage } from './ErrorPage';
import { RootLayout } from './layouts';

let broken = true;
function Fragile() {
  if (broken) throw new Error('render failed');
  return <h1>Wieder da</h1>;
}

describe('ErrorPage', () => {
  it('replaces a failed screen with fixed English texts; "Try again" renders the route anew', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { core, path } = renderRoutes('/fragile?x=1', {}, [
      { element: <RootLayout />, errorElement: <ErrorPage />, children: [{ path: 'fragile', element: <Fragile /> }, { path: '/', element: <p>Start</p> }] },
    ]);
    expect(await screen.findByRole('heading', { name: 'Something went wrong' })).toBeTruthy();
    expect(screen.getByText('An unexpected error occurred. You can try again or navigate back.')).toBeTruthy();
    expect(error.mock.calls.some((c) => String(c[0]).startsWith('[render] [user=-] rendering failed: Error: render failed'))).toBe(true);
    expect(core.count('app.ready')).toBe(1);

    broken = false;
    await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(await screen.findByRole('heading', { name: 'Wieder da' })).toBeTruthy();
    expect(path()).toBe('/fragile?x=1');

    broken = true;
    const again = renderRoutes('/fragile', {}, [
      { element: <RootLayout />, errorElement: <ErrorPage />, children: [{ path: 'fragile', element: <Fragile /> }, { path: '/', element: <p>Start</p> }] },
    ]);
    await userEvent.click((await screen.findAllByRole('link', { name: 'Go to home' })).at(-1)!);
    expect(again.path()).toBe('/');
  });
});
