import { useEffect, useRef, useState, type InputHTMLAttributes } from 'react';
import { useTranslation } from 'react-i18next';
import { DATE_PATTERNS, dateInputText, parseDateText } from '../format/dateText';
import type { InterfaceLanguage } from '../format/locale';
import './forms.css';

interface DateInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> {
  id: string;
  /** An ISO day ("1985-04-03") or '' for none. */
  value: string;
  /** Only ever a valid ISO day or '' — a half-typed or impossible date is not handed on. */
  onChange(iso: string): void;
}

/**
 * A day typed in the interface language's order (TT.MM.JJJJ, DD/MM/YYYY), whatever the
 * operating system's locale — unlike <input type="date">. What cannot be a day is marked at
 * the field when the user leaves it and is not passed on.
 */
export function DateInput({ id, value, onChange, className, onBlur, ...rest }: DateInputProps) {
  const { t, i18n } = useTranslation();
  const language: InterfaceLanguage = i18n.resolvedLanguage === 'en' ? 'en' : 'de';
  const [text, setText] = useState(() => dateInputText(value, language));
  const [refused, setRefused] = useState(false);

  // A value from outside (another record, a save) or a new language is shown as it is.
  const shownLanguage = useRef(language);
  useEffect(() => {
    const sameLanguage = shownLanguage.current === language;
    shownLanguage.current = language;
    setText((current) => {
      const parsed = parseDateText(current, language);
      // What is being typed and already means this day stays as typed ("3.4.1985").
      return sameLanguage && parsed.ok && parsed.iso === value ? current : dateInputText(value, language);
    });
  }, [value, language]);

  const pattern = DATE_PATTERNS[language].placeholder;
  const errorId = `${id}-error`;

  return (
    <>
      <input
        {...rest}
        id={id}
        className={className}
        type="text"
        inputMode="numeric"
        autoComplete="off"
        placeholder={pattern}
        value={text}
        aria-invalid={refused || undefined}
        aria-describedby={refused ? errorId : undefined}
        onChange={(e) => {
          const next = e.target.value;
          setText(next);
          const parsed = parseDateText(next, language);
          if (parsed.ok) {
            setRefused(false);
            if (parsed.iso !== value) onChange(parsed.iso);
          }
        }}
        onBlur={(e) => {
          const parsed = parseDateText(text, language);
          setRefused(!parsed.ok);
          if (parsed.ok) setText(dateInputText(parsed.iso, language));
          onBlur?.(e);
        }}
      />
      {refused && (
        <p id={errorId} className="field-error" role="alert">
          {t('common.date_invalid', { pattern })}
        </p>
      )}
    </>
  );
}
