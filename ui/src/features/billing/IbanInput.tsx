import { useLayoutEffect, useRef, type ChangeEvent, type InputHTMLAttributes } from 'react';
import { formatIban, stripIban } from '../../core/utils/iban';

/** 22 characters of a German IBAN in groups of four. */
export const IBAN_INPUT_MAX_LENGTH = 27;

/** The position in `formatted` right after its `count`-th character that is not a blank. */
export function caretAfter(formatted: string, count: number): number {
  if (count <= 0) return 0;
  let seen = 0;
  for (let i = 0; i < formatted.length; i++) {
    if (formatted[i] !== ' ') seen++;
    if (seen === count) return i + 1;
  }
  return formatted.length;
}

/** What the field shows for typed text: upper case, in groups of four, at most 27 characters. */
export function displayIban(text: string): string {
  return formatIban(text.toUpperCase()).slice(0, IBAN_INPUT_MAX_LENGTH).trimEnd();
}

type Props = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange'> & {
  value: string;
  onChange(value: string): void;
};

/** An IBAN field that regroups while typing and keeps the cursor after the same character. */
export function IbanInput({ value, onChange, ...rest }: Props) {
  const ref = useRef<HTMLInputElement>(null);
  const caret = useRef<number | null>(null);

  useLayoutEffect(() => {
    const input = ref.current;
    if (input && caret.current !== null && document.activeElement === input) {
      input.setSelectionRange(caret.current, caret.current);
    }
    caret.current = null;
  });

  function change(event: ChangeEvent<HTMLInputElement>) {
    const raw = event.target.value;
    const before = stripIban(raw.slice(0, event.target.selectionStart ?? raw.length)).length;
    const formatted = displayIban(raw);
    caret.current = caretAfter(formatted, before);
    onChange(formatted);
  }

  return (
    <input
      {...rest}
      ref={ref}
      value={value}
      onChange={change}
      autoComplete="off"
      spellCheck={false}
      inputMode="text"
    />
  );
}
