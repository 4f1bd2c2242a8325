import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeCore } from '../../test/fakeCore';
import { TitleBar } from './TitleBar';
import { useWindowStore } from './windowStore';

beforeEach(() => useWindowStore.getState().reset());

describe('TitleBar', () => {
  it('in a browser shows no window buttons and sends no window commands', async () => {
    const core = fakeCore({ 'window.state': () => ({ desktop: false, maximized: false, minimized: false }) });
    render(<TitleBar />);
    await vi.waitFor(() => expect(useWindowStore.getState().state).not.toBeNull());
    expect(screen.getByText('Caravell')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Schließen' })).toBeNull();
    const drag = screen.getByTestId('titlebar-drag');
    fireEvent.mouseDown(drag, { button: 0, detail: 1 });
    fireEvent.doubleClick(drag);
    expect(core.calls.map((c) => c.command)).toEqual(['window.state']);
  });

  it('on the desktop steers the window from its buttons and drag area', async () => {
    let maximized = false;
    const core = fakeCore({
      'window.state': () => ({ desktop: true, maximized, minimized: false }),
      'window.toggleMaximize': () => {
        maximized = !maximized;
        return null;
      },
      'window.minimize': () => null,
      'window.close': () => null,
      'window.startDragging': () => null,
    });
    render(<TitleBar />);
    await userEvent.click(await screen.findByRole('button', { name: 'Maximieren' }));
    // The label follows the window's state once the core has answered.
    await userEvent.click(await screen.findByRole('button', { name: 'Wiederherstellen' }));
    await screen.findByRole('button', { name: 'Maximieren' });
    await userEvent.click(screen.getByRole('button', { name: 'Minimieren' }));
    await userEvent.click(screen.getByRole('button', { name: 'Schließen' }));

    const drag = screen.getByTestId('titlebar-drag');
    fireEvent.mouseDown(drag, { button: 2, detail: 1 }); // right button: no move
    fireEvent.mouseDown(drag, { button: 0, detail: 1 });
    fireEvent.mouseDown(drag, { button: 0, detail: 2 }); // second press of a double-click
    fireEvent.doubleClick(drag);
    await vi.waitFor(() => expect(core.count('window.toggleMaximize')).toBe(3));

    expect(core.calls.map((c) => c.command).filter((c) => c !== 'window.state')).toEqual([
      'window.toggleMaximize',
      'window.toggleMaximize',
      'window.minimize',
      'window.close',
      'window.startDragging',
      'window.toggleMaximize',
    ]);
  });
});
