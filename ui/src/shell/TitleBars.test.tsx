import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { applyAuth, baseHandlers, signedIn } from '../test/app';
import { fakeCore } from '../test/fakeCore';
import { followBackupProgress } from './backupProgress';
import { AppTitleBar, PlainTitleBar } from './TitleBars';

function desktopCore(extra: Parameters<typeof fakeCore>[0] = {}) {
  let maximized = false;
  return fakeCore({
    ...baseHandlers,
    'window.state': () => ({ desktop: true, maximized, minimized: false }),
    'window.toggleMaximize': () => {
      maximized = !maximized;
      return null;
    },
    'window.minimize': () => null,
    'window.close': () => null,
    'window.startDragging': () => null,
    ...extra,
  });
}

const windowCalls = (core: ReturnType<typeof fakeCore>) =>
  core.calls.map((c) => c.command).filter((c) => c.startsWith('window.') && c !== 'window.state');

describe('title bars', () => {
  it('in a browser show no window buttons and send no window commands', async () => {
    const core = fakeCore(baseHandlers);
    render(<PlainTitleBar />);
    await vi.waitFor(() => expect(core.count('window.state')).toBeGreaterThan(0));
    expect(screen.getByText('Caravell')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Schließen' })).toBeNull();
    const bar = screen.getByTestId('titlebar');
    fireEvent.mouseDown(bar, { button: 0, detail: 1 });
    fireEvent.doubleClick(bar);
    expect(windowCalls(core)).toEqual([]);
  });

  it('on the desktop move the window from empty spots only and follow its state', async () => {
    const core = desktopCore({ 'app.links': () => ({ forgotPassword: '', register: '', help: 'https://hilfe.example.org' }), 'app.openUrl': () => null });
    render(<PlainTitleBar />);
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: 'Maximieren' }));
    await user.click(await screen.findByRole('button', { name: 'Wiederherstellen' }));
    await screen.findByRole('button', { name: 'Maximieren' });
    await user.click(screen.getByRole('button', { name: 'Minimieren' }));

    const bar = screen.getByTestId('titlebar');
    fireEvent.mouseDown(bar, { button: 2, detail: 1 }); // right button: no move
    fireEvent.mouseDown(screen.getByRole('button', { name: 'Hilfe' }), { button: 0, detail: 1 }); // a button: no move
    fireEvent.mouseDown(screen.getByText('Caravell'), { button: 0, detail: 1 });
    fireEvent.mouseDown(bar, { button: 0, detail: 2 }); // second press of a double-click
    fireEvent.doubleClick(bar);
    fireEvent.doubleClick(screen.getByRole('button', { name: 'English' }));
    await vi.waitFor(() => expect(core.count('window.toggleMaximize')).toBe(3));
    expect(windowCalls(core)).toEqual([
      'window.toggleMaximize',
      'window.toggleMaximize',
      'window.minimize',
      'window.startDragging',
      'window.toggleMaximize',
    ]);
    await user.click(screen.getByRole('button', { name: 'Hilfe' }));
    await vi.waitFor(() => expect(core.calls.find((c) => c.command === 'app.openUrl')?.args).toEqual({ url: 'https://hilfe.example.org' }));
  });

  it('closing with a user logged in waits on the backup: spinner, disabled, progress as tooltip', async () => {
    const core = desktopCore();
    const stop = followBackupProgress();
    applyAuth(signedIn());
    render(<PlainTitleBar />);
    const close = (await screen.findByRole('button', { name: 'Schließen' })) as HTMLButtonElement;
    await userEvent.click(close);
    expect(close.disabled).toBe(true);
    expect(close.getAttribute('aria-busy')).toBe('true');
    expect(close.title).toBe('Sicherung wird erstellt …');
    act(() => core.emit({ type: 'backup.progress', payload: { step: 2, total: 5, label: 'Dokumente' } }));
    expect(close.title).toBe('Schritt 2 von 5: Dokumente');
    act(() => core.emit({ type: 'backup.progress', payload: { step: 3, total: 5, label: 'backups.exporting' } }));
    expect(close.title).toBe('Schritt 3 von 5: Sicherung wird erstellt …');
    stop();
    expect(windowCalls(core)).toEqual(['window.close']);
  });

  it('closing without a user just closes; a refused close gives the button back', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let refuse = false;
    const core = desktopCore({
      'window.close': () => {
        if (refuse) throw new Error('host busy');
        return null;
      },
    });
    render(<PlainTitleBar />);
    const close = (await screen.findByRole('button', { name: 'Schließen' })) as HTMLButtonElement;
    await userEvent.click(close);
    expect(close.disabled).toBe(false);
    applyAuth(signedIn());
    refuse = true;
    await userEvent.click(close);
    await vi.waitFor(() => expect(close.disabled).toBe(false));
    expect(core.count('window.close')).toBe(2);
  });

  it('the application bar goes back and forward through the history it has', async () => {
    fakeCore(baseHandlers);
    applyAuth(signedIn());
    window.history.replaceState(null, '', '/dashboard');
    const router = createBrowserRouter([{ path: '*', element: <AppTitleBar /> }]);
    render(<RouterProvider router={router} />);
    const back = screen.getByRole('button', { name: 'Zurück' }) as HTMLButtonElement;
    const forward = screen.getByRole('button', { name: 'Vorwärts' }) as HTMLButtonElement;
    expect([back.disabled, forward.disabled]).toEqual([true, true]);
    await act(() => router.navigate('/calendar'));
    await vi.waitFor(() => expect([back.disabled, forward.disabled]).toEqual([false, true]));
    await userEvent.click(back);
    await vi.waitFor(() => expect([back.disabled, forward.disabled]).toEqual([true, false]));
    expect(router.state.location.pathname).toBe('/dashboard');
    await userEvent.click(forward);
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/calendar'));
    router.dispose();
  });
});
