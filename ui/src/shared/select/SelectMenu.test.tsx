import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { SelectMenu } from './SelectMenu';

const OPTIONS = [
  { value: 'last_name', label: 'Nachname' },
  { value: 'code_name', label: 'Codename' },
  { value: 'sessions', label: 'Sitzungen' },
] as const;

function Harness({ onChange }: { onChange: (v: string) => void }) {
  const [value, setValue] = useState<string>('last_name');
  return (
    <>
      <span id="sort-label">Sortieren nach</span>
      <SelectMenu
        labelledBy="sort-label"
        value={value}
        options={OPTIONS}
        onChange={(v) => {
          setValue(v);
          onChange(v);
        }}
      />
    </>
  );
}

const button = () => screen.getByRole('button', { name: /Sortieren nach/ });

describe('select menu', () => {
  it('arrow keys move the highlight without applying or closing; Enter applies and the focus is back on the button', () => {
    const onChange = vi.fn();
    render(<Harness onChange={onChange} />);
    fireEvent.keyDown(button(), { key: 'ArrowDown' });
    const list = screen.getByRole('listbox');
    expect(document.activeElement).toBe(list);
    expect(list.getAttribute('aria-activedescendant')).toBe(screen.getByRole('option', { name: 'Nachname' }).id);
    fireEvent.keyDown(list, { key: 'ArrowDown' });
    fireEvent.keyDown(list, { key: 'ArrowDown' });
    fireEvent.keyDown(list, { key: 'ArrowDown' });
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByRole('listbox').getAttribute('aria-activedescendant')).toBe(screen.getByRole('option', { name: 'Sitzungen' }).id);
    fireEvent.keyDown(list, { key: 'ArrowUp' });
    fireEvent.keyDown(list, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith('code_name');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(document.activeElement).toBe(button());
    expect(button().textContent).toContain('Codename');
  });

  it.each(['Escape', 'Tab'])('%s closes without a change', (key) => {
    const onChange = vi.fn();
    render(<Harness onChange={onChange} />);
    fireEvent.click(button());
    fireEvent.keyDown(screen.getByRole('listbox'), { key: 'End' });
    fireEvent.keyDown(screen.getByRole('listbox'), { key });
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
    if (key === 'Escape') expect(document.activeElement).toBe(button());
  });

  it('a click on an option applies it', () => {
    const onChange = vi.fn();
    render(<Harness onChange={onChange} />);
    fireEvent.click(button());
    fireEvent.click(screen.getByRole('option', { name: 'Sitzungen' }));
    expect(onChange).toHaveBeenCalledWith('sessions');
    expect(document.activeElement).toBe(button());
  });
});
