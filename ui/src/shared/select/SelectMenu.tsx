import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { useClickOutside } from '../focus/useClickOutside';
import './SelectMenu.css';

export interface SelectOption<V extends string> {
  value: V;
  label: string;
}

interface SelectMenuProps<V extends string> {
  id?: string;
  value: V;
  options: readonly SelectOption<V>[];
  onChange(value: V): void;
  /** The id of the visible label. */
  labelledBy: string;
  className?: string;
}

/**
 * A select whose list opens below it. Arrow keys, Home and End only move the highlight; Enter,
 * Space or a click take the value. Escape and Tab close without a change; the focus is back
 * on the button after every way of closing. (A native select applies each arrow press at once.)
 */
export function SelectMenu<V extends string>({ id, value, options, onChange, labelledBy, className }: SelectMenuProps<V>) {
  const listId = useId();
  const buttonId = useId();
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const current = options.find((o) => o.value === value);
  useClickOutside(root, open, () => setOpen(false));

  function openList() {
    setHighlight(Math.max(0, options.findIndex((o) => o.value === value)));
    setOpen(true);
  }

  // The open list takes the keys.
  useEffect(() => {
    if (open) list.current?.focus();
  }, [open]);

  function close(apply: boolean) {
    setOpen(false);
    button.current?.focus();
    const chosen = options[highlight];
    if (apply && chosen && chosen.value !== value) onChange(chosen.value);
  }

  function onButtonKeyDown(e: KeyboardEvent) {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      openList();
    }
  }

  function onListKeyDown(e: KeyboardEvent) {
    const last = options.length - 1;
    const moves: Record<string, (h: number) => number> = {
      ArrowDown: (h) => Math.min(last, h + 1),
      ArrowUp: (h) => Math.max(0, h - 1),
      Home: () => 0,
      End: () => last,
    };
    const move = moves[e.key];
    if (move) {
      e.preventDefault();
      setHighlight(move);
    } else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      close(true);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      close(false);
    } else if (e.key === 'Tab') {
      setOpen(false);
    }
  }

  return (
    <div className={className ? `select-menu ${className}` : 'select-menu'} ref={root}>
      <button
        ref={button}
        id={id ?? buttonId}
        type="button"
        className="select-menu-button"
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        aria-labelledby={`${labelledBy} ${id ?? buttonId}`}
        onClick={() => (open ? close(false) : openList())}
        onKeyDown={onButtonKeyDown}
      >
        <span className="select-menu-value">{current?.label ?? ''}</span>
        <span className="select-menu-caret" aria-hidden="true">
          ▾
        </span>
      </button>
      {open && (
        <ul
          ref={list}
          id={listId}
          role="listbox"
          tabIndex={-1}
          className="select-menu-list"
          aria-labelledby={labelledBy}
          aria-activedescendant={`${listId}-${highlight}`}
          onKeyDown={onListKeyDown}
        >
          {options.map((option, i) => (
            <li
              key={option.value}
              id={`${listId}-${i}`}
              role="option"
              aria-selected={option.value === value}
              className={i === highlight ? 'select-menu-option select-menu-option-highlight' : 'select-menu-option'}
              onMouseDown={(e) => e.preventDefault()}
              onMouseEnter={() => setHighlight(i)}
              onClick={() => {
                setOpen(false);
                button.current?.focus();
                if (option.value !== value) onChange(option.value);
              }}
            >
              {option.label}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
