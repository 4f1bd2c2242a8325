import { fireEvent, render, screen } from '@testing-library/react';
import { useRef } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { useClickOutside } from './useClickOutside';

function Menu({ open, close }: { open: boolean; close: () => void }) {
  const root = useRef<HTMLDivElement>(null);
  useClickOutside(root, open, close);
  return (
    <>
      <div ref={root}>
        <button type="button">inside</button>
      </div>
      <button type="button">outside</button>
    </>
  );
}

describe('click outside', () => {
  it.each([
    ['a press outside an open menu closes it', true, 'outside', 1],
    ['a press inside an open menu keeps it', true, 'inside', 0],
    ['a closed menu does not listen', false, 'outside', 0],
  ])('%s', (_what, open, target, closes) => {
    const close = vi.fn();
    render(<Menu open={open} close={close} />);
    fireEvent.mouseDown(screen.getByRole('button', { name: target }));
    expect(close).toHaveBeenCalledTimes(closes);
  });
});
