import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../core/invoke';
import { fakeCore } from '../../test/fakeCore';
import { useAppInfoStore } from './appInfoStore';
import { StartPage } from './StartPage';

const info = { name: 'Caravell', version: '0.8.0', channel: 'stable' };

beforeEach(() => useAppInfoStore.getState().reset());

describe('StartPage', () => {
  it('shows name, version and channel, and sends app.ready exactly once', async () => {
    const core = fakeCore({ 'app.info': () => info, 'app.ready': () => null });
    const { rerender } = render(
      <StrictMode>
        <StartPage />
      </StrictMode>,
    );
    expect(await screen.findByText('Version 0.8.0')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Caravell' })).toBeTruthy();
    expect(screen.getByText('Kanal: Stabil')).toBeTruthy();
    rerender(<StartPage />);
    await vi.waitFor(() => expect(core.count('app.ready')).toBe(1));
    expect(core.calls.findIndex((c) => c.command === 'app.info')).toBeLessThan(
      core.calls.findIndex((c) => c.command === 'app.ready'),
    );
  });

  it('shows the failure from the catalog, does not claim readiness, and loads again on retry', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let fail = true;
    const core = fakeCore({
      'app.info': () => {
        if (fail) throw new CommandError({ kind: 'NetworkFailure', code: 'UNREACHABLE', message: 'down', expected: false });
        return info;
      },
      'app.ready': () => null,
    });
    render(<StartPage />);
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toContain('Die Programminformationen konnten nicht geladen werden.');
    expect(alert.textContent).not.toContain('down');
    expect(core.count('app.ready')).toBe(0);

    fail = false;
    await userEvent.click(screen.getByRole('button', { name: 'Erneut versuchen' }));
    expect(await screen.findByText('Version 0.8.0')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('tells a refused token apart from other failures', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fakeCore({
      'app.info': () => {
        throw new CommandError({ kind: 'AuthFailure', code: 'UNAUTHORIZED', message: 'no', expected: true });
      },
    });
    render(<StartPage />);
    expect((await screen.findByRole('alert')).textContent).toContain('keinen gültigen Zugang');
    expect(screen.queryByRole('button', { name: 'Erneut versuchen' })).toBeNull();
  });
});
