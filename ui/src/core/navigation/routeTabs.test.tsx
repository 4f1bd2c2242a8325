import { act, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { renderRoutes } from '../../test/app';
import { useTabParam } from './routeTabs';

function Supervisions() {
  const [tab, setTab] = useTabParam('supervisions');
  return (
    <>
      <p>tab: {tab}</p>
      <button type="button" onClick={() => setTab('list', { id: 's9' })}>
        choose
      </button>
    </>
  );
}

describe('tab search keys', () => {
  it('an unknown or missing tab reads as the default; changing it rewrites only the search keys', async () => {
    const { router, path } = renderRoutes('/supervisions?tab=bogus&keep=1', {}, [{ path: '/supervisions', element: <Supervisions /> }]);
    expect(screen.getByText('tab: overview')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'choose' }));
    expect(path()).toBe('/supervisions?tab=list&keep=1&id=s9');
    expect(screen.getByText('tab: list')).toBeTruthy();
    await act(() => router.navigate('/supervisions'));
    expect(screen.getByText('tab: overview')).toBeTruthy();
  });
});
