import { fireEvent, render, screen } from '@testing-library/react';
import { act, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { initI18n, setLanguage } from '../../i18n';
import { DateInput } from './DateInput';

/** Holds the day like a form does: what onChange hands over is the new value. */
function Harness({ onChange }: { onChange: (iso: string) => void }) {
  const [value, setValue] = useState('1985-04-03');
  return (
    <DateInput
      id="birth"
      aria-label="Birth"
      value={value}
      onChange={(iso) => {
        setValue(iso);
        onChange(iso);
      }}
    />
  );
}

afterEach(() => {
  initI18n('de');
});

describe('date input', () => {
  it.each([
    ['de', 'TT.MM.JJJJ', '03.04.1985', '3.4.1985'],
    ['en', 'DD/MM/YYYY', '03/04/1985', '3/4/1985'],
  ] as const)('%s: shows %s, the stored day as %s, and takes %s typed', (language, placeholder, shown, typed) => {
    initI18n(language);
    const onChange = vi.fn();
    render(<Harness onChange={onChange} />);
    const input = screen.getByLabelText('Birth') as HTMLInputElement;
    expect(input.placeholder).toBe(placeholder);
    expect(input.value).toBe(shown);
    fireEvent.change(input, { target: { value: '' } });
    expect(onChange).toHaveBeenLastCalledWith('');
    fireEvent.change(input, { target: { value: typed } });
    expect(onChange).toHaveBeenLastCalledWith('1985-04-03');
    expect(input.value).toBe(typed);
  });

  it('a new interface language shows the same day in its own order', () => {
    initI18n('de');
    render(<DateInput id="birth" aria-label="Birth" value="1985-04-03" onChange={() => {}} />);
    act(() => setLanguage('en'));
    expect((screen.getByLabelText('Birth') as HTMLInputElement).value).toBe('03/04/1985');
  });
});
