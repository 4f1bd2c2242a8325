import { afterEach, describe, expect, it, vi } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { fakeCore } from '../../test/fakeCore';
import { useServiceTemplatesStore } from '../service_templates/serviceTemplatesStore';
import { bootstrapCatalogs, resetCatalogBootstrap, runCatalogBootstrap, setCatalogBootstrapRunner } from './bootstrapCatalogs';
import { useAdditionalServicesStore, useMainServicesStore } from './catalogStore';

function deferredRunner() {
  const runs: { userId: string; finish: () => void; fail: (e: Error) => void }[] = [];
  const runner = vi.fn(
    (userId: string) =>
      new Promise<void>((resolve, reject) => runs.push({ userId, finish: resolve, fail: reject })),
  );
  return { runner, runs };
}

afterEach(() => {
  setCatalogBootstrapRunner(runCatalogBootstrap);
  resetCatalogBootstrap();
});

describe('bootstrapCatalogs', () => {
  it('runs once per user; concurrent callers share the run', async () => {
    const { runner, runs } = deferredRunner();
    setCatalogBootstrapRunner(runner);
    const first = bootstrapCatalogs('u1');
    const second = bootstrapCatalogs('u1');
    expect(runner).toHaveBeenCalledTimes(1);
    runs[0]!.finish();
    await Promise.all([first, second]);
    await bootstrapCatalogs('u1');
    expect(runner).toHaveBeenCalledTimes(1);
  });

  it('a failed run is tried again; another user and a data reset run again', async () => {
    const { runner, runs } = deferredRunner();
    setCatalogBootstrapRunner(runner);
    const failing = bootstrapCatalogs('u1');
    runs[0]!.fail(new Error('seed failed'));
    await expect(failing).rejects.toThrow('seed failed');

    const retry = bootstrapCatalogs('u1');
    const other = bootstrapCatalogs('u2'); // waits for u1's run, then runs its own
    runs[1]!.finish();
    await retry;
    await vi.waitFor(() => expect(runs).toHaveLength(3));
    runs[2]!.finish();
    await other;
    expect(runs.map((r) => r.userId)).toEqual(['u1', 'u1', 'u2']);

    appEvents.emit('data-reset');
    const again = bootstrapCatalogs('u2');
    runs[3]!.finish();
    await again;
    expect(runner).toHaveBeenCalledTimes(4);
  });
});

describe('the catalog bootstrap runner', () => {
  it('asks the core to seed, then reloads only the lists a screen already holds', async () => {
    const core = fakeCore({
      'services.bootstrap': () => ({ ran: true }),
      'services.getAll': () => [],
      'service_templates.getAll': () => [],
    });
    useMainServicesStore.setState({ loaded: true });
    useAdditionalServicesStore.setState({ loaded: false });
    useServiceTemplatesStore.setState({ loaded: true });
    await bootstrapCatalogs('u1');
    expect(core.calls.map((c) => c.command).sort()).toEqual(['service_templates.getAll', 'services.bootstrap', 'services.getAll']);
    expect(core.calls.find((c) => c.command === 'services.getAll')!.args).toEqual({ kind: 'main' });
  });
});
