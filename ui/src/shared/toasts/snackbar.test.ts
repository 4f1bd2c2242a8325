import { beforeEach, describe, expect, it } from 'vitest';
import { snackbar, useSnackbarStore, type SnackbarKind } from './snackbar';

const items = () => useSnackbarStore.getState().items;
const messages = () => items().map((i) => i.message);

beforeEach(() => useSnackbarStore.getState().clear());

describe('snackbar', () => {
  it.each([
    ['success', 4000, false],
    ['info', 5000, false],
    ['warning', 6000, false],
    ['error', 8000, false],
    ['loading', Infinity, true],
  ] as const)('%s lasts %d ms, persistent: %s', (kind, duration, persistent) => {
    snackbar[kind]('x');
    expect(items()[0]).toMatchObject({ kind, durationMs: duration, persistent, version: 0 });
  });

  it('a fourth toast removes the oldest transient one, or the oldest of all when all are persistent', () => {
    snackbar.loading('saving');
    snackbar.success('one');
    snackbar.info('two');
    snackbar.error('three');
    expect(messages()).toEqual(['saving', 'two', 'three']);

    useSnackbarStore.getState().clear();
    ['l1', 'l2', 'l3', 'l4'].forEach((m) => snackbar.loading(m));
    expect(messages()).toEqual(['l2', 'l3', 'l4']);

    useSnackbarStore.getState().clear();
    snackbar.info('kept', { persistent: true });
    ['a', 'b', 'c'].forEach((m) => snackbar.warning(m));
    expect(messages()).toEqual(['kept', 'b', 'c']);
  });

  // Showing: kind, ":p" for persistent, oldest first; then one more is pushed. Kept: which of
  // them (1-based, in push order) are left.
  it.each([
    ['three transient, a fourth', ['success', 'info', 'warning'], 'error', [2, 3, 4]],
    ['three loading, an error', ['loading', 'loading', 'loading'], 'error', [2, 3, 4]],
    ['three loading, a fourth loading', ['loading', 'loading', 'loading'], 'loading', [2, 3, 4]],
    ['loading, then two transient, a success', ['loading', 'info', 'error'], 'success', [1, 3, 4]],
    ['persistent infos around a warning, an error', ['info:p', 'warning', 'info:p'], 'error', [1, 3, 4]],
    ['all persistent, a persistent info', ['info:p', 'loading', 'warning:p'], 'info:p', [2, 3, 4]],
    ['two loading and a success, a loading', ['loading', 'loading', 'success'], 'loading', [1, 2, 4]],
    ['two showing, a third', ['loading', 'success'], 'error', [1, 2, 3]],
  ] as const)('eviction: %s', (_, showing, pushed, kept) => {
    [...showing, pushed].forEach((notice, i) => {
      const [kind, flag] = notice.split(':') as [SnackbarKind, string | undefined];
      snackbar[kind](`#${i + 1}`, flag === 'p' ? { persistent: true } : {});
    });
    expect(messages()).toEqual(kept.map((n) => `#${n}`));
  });

  it('update bumps the version, takes the new kind’s timing unless given, and null removes fields', () => {
    const id = snackbar.loading('Rechnung wird erstellt', { description: 'Schritt 1', action: { label: 'Ansehen', onClick: () => {} } });
    snackbar.update(id, { description: 'Schritt 2' });
    expect(items()[0]).toMatchObject({ version: 1, kind: 'loading', persistent: true, description: 'Schritt 2' });

    snackbar.update(id, { kind: 'success', message: 'Fertig', description: null, action: null });
    expect(items()[0]).toMatchObject({ version: 2, kind: 'success', durationMs: 4000, persistent: false, message: 'Fertig' });
    expect(items()[0]!.description).toBeUndefined();
    expect(items()[0]!.action).toBeUndefined();

    snackbar.update(id, { kind: 'error', durationMs: 1000, persistent: true });
    expect(items()[0]).toMatchObject({ version: 3, kind: 'error', durationMs: 1000, persistent: true });

    snackbar.dismiss(id);
    snackbar.update(id, { message: 'too late' });
    expect(items()).toEqual([]);
  });
});
