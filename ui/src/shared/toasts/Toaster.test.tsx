import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { snackbar, useSnackbarStore } from './snackbar';
import { Toaster } from './Toaster';

beforeEach(() => {
  vi.useFakeTimers();
  useSnackbarStore.getState().clear();
});
afterEach(() => vi.useRealTimers());

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const shown = () => useSnackbarStore.getState().items.map((i) => i.message);

describe('Toaster', () => {
  it('dismisses a success toast after 4 s, announces errors as alerts, keeps loading toasts', () => {
    render(<Toaster />);
    act(() => {
      snackbar.success('Gespeichert');
      snackbar.error('Speichern fehlgeschlagen');
      snackbar.loading('Sicherung läuft');
    });
    expect(screen.getByText('Gespeichert').closest('[role]')!.getAttribute('role')).toBe('status');
    expect(screen.getByText('Speichern fehlgeschlagen').closest('[role]')!.getAttribute('role')).toBe('alert');
    advance(3999);
    expect(shown()).toContain('Gespeichert');
    advance(1);
    expect(shown()).toEqual(['Speichern fehlgeschlagen', 'Sicherung läuft']);
    advance(60_000);
    expect(shown()).toEqual(['Sicherung läuft']);
  });

  it('hovering at 3.9 s keeps the toast; leaving resumes with at least 500 ms', () => {
    render(<Toaster />);
    act(() => void snackbar.success('Gespeichert'));
    const toast = screen.getByText('Gespeichert').closest('.toast')!;
    advance(3900);
    fireEvent.mouseEnter(toast);
    advance(10_000);
    expect(shown()).toEqual(['Gespeichert']);
    fireEvent.mouseLeave(toast);
    advance(499);
    expect(shown()).toEqual(['Gespeichert']);
    advance(1);
    expect(shown()).toEqual([]);
  });

  it('leaving early resumes with the time that was left', () => {
    render(<Toaster />);
    act(() => void snackbar.info('Hinweis'));
    const toast = screen.getByText('Hinweis').closest('.toast')!;
    advance(1000);
    fireEvent.mouseEnter(toast);
    advance(5000);
    fireEvent.mouseLeave(toast);
    advance(3999);
    expect(shown()).toEqual(['Hinweis']);
    advance(1);
    expect(shown()).toEqual([]);
  });

  it('an update starts the countdown over', () => {
    render(<Toaster />);
    let id = '';
    act(() => void (id = snackbar.warning('Verbindung langsam')));
    advance(5000);
    act(() => snackbar.update(id, { description: 'Noch ein Versuch' }));
    advance(5999);
    expect(screen.getByText('Noch ein Versuch')).toBeTruthy();
    advance(1);
    expect(shown()).toEqual([]);
  });

  it('the action runs and dismisses; the close button dismisses', () => {
    render(<Toaster />);
    const onClick = vi.fn();
    act(() => {
      snackbar.success('Rechnung erstellt', { action: { label: 'Öffnen', onClick } });
      snackbar.info('Zweiter');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Öffnen' }));
    expect(onClick).toHaveBeenCalledOnce();
    expect(shown()).toEqual(['Zweiter']);
    fireEvent.click(screen.getByRole('button', { name: 'Hinweis schließen' }));
    expect(shown()).toEqual([]);
  });
});
