import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { useListKeyboardNav, type ListKeyboardNavOptions } from './useListKeyboardNav';

function List({ labels, options }: { labels: string[]; options: ListKeyboardNavOptions }) {
  const nav = useListKeyboardNav(labels.length, options);
  return (
    <div role="listbox" onKeyDown={nav.onKeyDown} onFocus={nav.onFocus}>
      {labels.map((label, i) => (
        <button key={label} ref={nav.registerItem(i)} tabIndex={nav.getTabIndex(i)} type="button">
          {label}
        </button>
      ))}
    </div>
  );
}

const focused = () => document.activeElement?.textContent;
const tabStops = () => screen.getAllByRole('button').filter((b) => b.tabIndex === 0).map((b) => b.textContent);
const press = (key: string) => fireEvent.keyDown(document.activeElement!, { key });

describe('useListKeyboardNav', () => {
  it.each([
    ['vertical', ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp'], ['B', 'D', 'A', 'D'], [1, 3, 0, 3]],
    ['horizontal', ['ArrowRight', 'ArrowDown', 'ArrowLeft'], ['B', 'B', 'A'], [1, 0]],
    ['both', ['ArrowRight', 'ArrowDown', 'End', 'Home'], ['B', 'D', 'D', 'A'], [1, 3, 3, 0]],
  ] as const)('%s lists move by their keys, wrap, and skip disabled items', (orientation, keys, path, activated) => {
    const onActivate = vi.fn();
    render(<List labels={['A', 'B', 'C', 'D']} options={{ orientation, onActivate, isItemDisabled: (i) => i === 2 }} />);
    screen.getByText('A').focus();
    const visited = keys.map((key) => {
      press(key);
      return focused();
    });
    expect(visited).toEqual(path);
    // activateOnMove is the default: every move activates where it lands.
    expect(onActivate.mock.calls.map(([i]) => i)).toEqual(activated);
  });

  it('without activateOnMove only Enter activates, and never a disabled item', () => {
    const onActivate = vi.fn();
    render(<List labels={['A', 'B', 'C']} options={{ activateOnMove: false, onActivate, isItemDisabled: (i) => i === 1 }} />);
    screen.getByText('A').focus();
    press('ArrowDown');
    expect(focused()).toBe('C');
    expect(onActivate).not.toHaveBeenCalled();
    press('Enter');
    screen.getByText('B').focus(); // a click can still focus it
    press('Enter');
    expect(onActivate.mock.calls).toEqual([[2]]);
  });

  it('arrows off the axis hand over to the neighbouring zone', () => {
    const onExit = vi.fn();
    render(<List labels={['A', 'B']} options={{ onExit }} />);
    screen.getByText('A').focus();
    ['ArrowRight', 'ArrowLeft'].forEach(press);
    expect(onExit.mock.calls).toEqual([['right'], ['left']]);
    expect(focused()).toBe('A');
  });

  it('keeps exactly one tab stop: focused, else selected if enabled, else first enabled', () => {
    const { rerender } = render(<List labels={['A', 'B', 'C']} options={{ selectedIndex: 2, isItemDisabled: (i) => i === 0 }} />);
    expect(tabStops()).toEqual(['C']);
    rerender(<List labels={['A', 'B', 'C']} options={{ selectedIndex: 0, isItemDisabled: (i) => i === 0 }} />);
    expect(tabStops()).toEqual(['B']);
    rerender(<List labels={['A', 'B', 'C']} options={{ selectedIndex: 0, isItemDisabled: () => true }} />);
    expect(tabStops()).toEqual(['A']);
    rerender(<List labels={['A', 'B', 'C']} options={{ selectedIndex: 2 }} />);
    // Focus arriving by Tab or click counts as the current item.
    fireEvent.focus(screen.getByText('B'));
    expect(tabStops()).toEqual(['B']);
  });

  it('forgets the focused item when the items or the reset key change', () => {
    function Resettable() {
      const [key, setKey] = useState(0);
      const [labels, setLabels] = useState(['A', 'B', 'C']);
      const nav = useListKeyboardNav(labels.length, { resetKey: key, selectedIndex: 0 });
      return (
        <div onKeyDown={nav.onKeyDown} onFocus={nav.onFocus}>
          {labels.map((label, i) => (
            <button key={label} ref={nav.registerItem(i)} tabIndex={nav.getTabIndex(i)} type="button">
              {label}
            </button>
          ))}
          <span data-testid="focused">{String(nav.focusedIndex)}</span>
          <input aria-label="reset" onChange={() => setKey((k) => k + 1)} />
          <input aria-label="shrink" onChange={() => setLabels(['A', 'B'])} />
        </div>
      );
    }
    render(<Resettable />);
    fireEvent.focus(screen.getByText('C'));
    expect(screen.getByTestId('focused').textContent).toBe('2');
    fireEvent.change(screen.getByLabelText('reset'), { target: { value: 'x' } });
    expect(screen.getByTestId('focused').textContent).toBe('null');
    fireEvent.focus(screen.getByText('B'));
    fireEvent.change(screen.getByLabelText('shrink'), { target: { value: 'x' } });
    expect(screen.getByTestId('focused').textContent).toBe('null');
  });
});
