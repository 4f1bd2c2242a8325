import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { initI18n } from '../../i18n';
import { QuantityControl } from './QuantityControl';

async function typeInto(language: 'de' | 'en', stored: number, typed: string, finish: '{Tab}' | '{Enter}' | '{Escape}' = '{Tab}') {
  initI18n(language);
  const onChange = vi.fn();
  render(
    <>
      <QuantityControl label="Units" value={stored} onChange={onChange} />
      <button type="button">next</button>
    </>,
  );
  const user = userEvent.setup({ delay: null });
  const input = screen.getByLabelText('Units');
  await user.click(input);
  await user.clear(input);
  if (typed) await user.type(input, typed);
  await user.keyboard(finish);
  return { onChange, input };
}

describe('quantity control', { timeout: 20_000 }, () => {
  it.each([
    { language: 'de', stored: 1, typed: '1,3', sent: 1.5 },
    { language: 'de', stored: 1, typed: '0,2', sent: 0.5 },
    { language: 'de', stored: 1, typed: '2,5', sent: 2.5 },
    { language: 'de', stored: 1, typed: '1.5', sent: 1.5 },
    { language: 'de', stored: 1, typed: '2,74', sent: 2.5 },
    { language: 'de', stored: 1, typed: '2,75', sent: 3 },
    { language: 'en', stored: 1, typed: '1.3', sent: 1.5 },
    { language: 'en', stored: 2, typed: '3', sent: 3 },
    { language: 'de', stored: 2, typed: '2', sent: null },
    { language: 'de', stored: 2, typed: '2,1', sent: null },
  ] as const)('$language: "$typed" with $stored stored sends $sent', async ({ language, stored, typed, sent }) => {
    const { onChange, input } = await typeInto(language, stored, typed);
    if (sent === null) expect(onChange).not.toHaveBeenCalled();
    else expect(onChange.mock.calls).toEqual([[sent]]);
    expect(input.getAttribute('aria-invalid')).toBeNull();
  });

  it.each([
    { typed: '0', reason: 'Bitte geben Sie eine Zahl von 0,5 bis 1000 ein.' },
    { typed: '2000', reason: 'Bitte geben Sie eine Zahl von 0,5 bis 1000 ein.' },
    { typed: 'zwei', reason: 'Bitte geben Sie nur eine Zahl ein, z. B. 23,45.' },
    { typed: '-1', reason: 'Bitte geben Sie eine Zahl von 0,5 bis 1000 ein.' },
    { typed: '', reason: 'Bitte geben Sie eine Zahl ein.' },
  ])('refuses "$typed" at the field, sends nothing and shows the stored value again', async ({ typed, reason }) => {
    const { onChange, input } = await typeInto('de', 1.5, typed);
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByRole('alert').textContent).toBe(reason);
    expect(input.getAttribute('aria-invalid')).toBe('true');
    expect(input).toHaveProperty('value', '1,5');
  });

  it('commits on Enter once, and Escape drops the draft', async () => {
    const entered = await typeInto('de', 1, '3', '{Enter}');
    expect(entered.onChange.mock.calls).toEqual([[3]]);
    entered.input.blur();
    expect(entered.onChange).toHaveBeenCalledTimes(1);
    cleanup();

    const escaped = await typeInto('de', 1, '4', '{Escape}');
    expect(escaped.onChange).not.toHaveBeenCalled();
  });

  it('commits 300 ms after the last keystroke while the field keeps focus', async () => {
    vi.useFakeTimers();
    try {
      initI18n('de');
      const onChange = vi.fn();
      render(<QuantityControl label="Units" value={1} onChange={onChange} />);
      const input = screen.getByLabelText('Units');
      act(() => input.focus());
      fireEvent.change(input, { target: { value: '2' } });
      vi.advanceTimersByTime(200);
      fireEvent.change(input, { target: { value: '2,5' } });
      act(() => vi.advanceTimersByTime(299));
      expect(onChange).not.toHaveBeenCalled();
      act(() => vi.advanceTimersByTime(1));
      expect(onChange.mock.calls).toEqual([[2.5]]);
      expect(document.activeElement).toBe(input);
    } finally {
      vi.useRealTimers();
    }
  });
});
