import { afterEach, describe, expect, it } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { fakeCore } from '../../test/fakeCore';
import { DEFAULT_PROFILE_FILTER, useProfileListStore } from './profileListStore';

const STORAGE_KEY = 'profile-list-storage';
const stored = () => window.localStorage.getItem(STORAGE_KEY) ?? '';

describe('profile list filter on the device', () => {
  afterEach(() => useProfileListStore.setState({ filter: { ...DEFAULT_PROFILE_FILTER } }));

  it('keeps sort, direction and shown clients, never the search term; a data reset forgets the search only', async () => {
    // The core answers with the filter it used.
    fakeCore({ 'profiles.getAllProfiles': (args) => ({ items: [], filter: args.filter, sortIsDefault: false, showIsDefault: false }) });
    await useProfileListStore.getState().updateFilter({ searchTerm: 'Zeller', sortBy: 'code_name', sortDirection: 'desc', showFilter: 'active' });
    expect(JSON.parse(stored())).toMatchObject({ state: { filter: { sortBy: 'code_name', sortDirection: 'desc', showFilter: 'active' } } });
    expect(stored()).not.toContain('Zeller');

    appEvents.emit('data-reset');
    expect(useProfileListStore.getState().filter).toEqual({ sortBy: 'code_name', sortDirection: 'desc', showFilter: 'active', searchTerm: null });
  });

  it('drops a search term an older version stored', async () => {
    const old = { state: { filter: { sortBy: 'profile_number', sortDirection: 'asc', showFilter: 'all', searchTerm: 'Zeller' } }, version: 1 };
    window.localStorage.setItem(STORAGE_KEY, JSON.stringify(old));
    await useProfileListStore.persist.rehydrate();
    expect(useProfileListStore.getState().filter).toEqual({ ...DEFAULT_PROFILE_FILTER, sortBy: 'profile_number' });
    expect(stored()).not.toContain('Zeller');
  });
});
