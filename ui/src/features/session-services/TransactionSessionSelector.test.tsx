import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { fakeCore } from '../../test/fakeCore';
import { sessionOf } from './testFixtures';
import { TransactionSessionSelector } from './TransactionSessionSelector';

const sessions = ['A', 'B', 'C', 'D', 'E'].map((name, i) =>
  sessionOf({ id: `s${i}`, displayName: name, profileId: i === 4 ? 'p2' : 'p1', amount: '90.00' }),
);

function Owner({ initial = [], profileId }: { initial?: string[]; profileId?: string }) {
  const [ids, setIds] = useState<string[]>(initial);
  return (
    <>
      <TransactionSessionSelector selectedIds={ids} onChange={setIds} profileId={profileId} />
      <output data-testid="chosen">{[...ids].sort().join(',')}</output>
    </>
  );
}

async function rows(initial?: string[], profileId?: string) {
  fakeCore({ 'sessions.getUnbilledSessions': () => sessions });
  render(<Owner initial={initial} profileId={profileId} />);
  return screen.findAllByTestId('session-row');
}

const chosen = () => screen.getByTestId('chosen').textContent;

describe('transaction session selector', () => {
  it.each([
    { name: 'paints a selection down the rows', initial: [], press: 0, pass: [1, 2], after: 's0,s1,s2' },
    { name: 'paints upwards as well', initial: [], press: 3, pass: [2, 1], after: 's1,s2,s3' },
    { name: 'starting on a selected row clears', initial: ['s0', 's1', 's2', 's3'], press: 1, pass: [2], after: 's0,s3' },
    { name: 'passing a row twice keeps the painted state', initial: [], press: 0, pass: [1, 0, 1], after: 's0,s1' },
    { name: 'passes over rows already in the painted state', initial: ['s1'], press: 0, pass: [1, 2], after: 's0,s1,s2' },
  ])('$name', async ({ initial, press, pass, after }) => {
    const list = await rows(initial);
    fireEvent.mouseDown(list[press]!, { button: 0 });
    for (const i of pass) fireEvent.mouseEnter(list[i]!);
    fireEvent.mouseUp(window);
    expect(chosen()).toBe(after);

    // After the button is let go, passing rows changes nothing.
    fireEvent.mouseEnter(list[3]!);
    expect(chosen()).toBe(after);
  });

  it('a click on the check box toggles once; the keyboard toggles alone', async () => {
    const list = await rows();
    const box = screen.getByLabelText('B auswählen');
    fireEvent.mouseDown(box, { button: 0 });
    fireEvent.mouseUp(window);
    fireEvent.click(box, { detail: 1 });
    expect(chosen()).toBe('s1');
    // Space on a focused box: a click without a press.
    fireEvent.click(box);
    expect(chosen()).toBe('');
    // A press on the row's text that never became a click leaves the keyboard working.
    fireEvent.mouseDown(list[2]!, { button: 0 });
    fireEvent.mouseUp(window);
    fireEvent.click(screen.getByLabelText('D auswählen'));
    expect(chosen()).toBe('s2,s3');
  });

  it("shows one client's sessions only when given", async () => {
    expect(await rows([], 'p2')).toHaveLength(1);
  });
});
