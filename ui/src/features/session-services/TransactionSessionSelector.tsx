import { useEffect, useRef, useState, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { createLogger } from '../../core/logging/logger';
import { useCatalogFormat } from '../services/useCatalogFormat';
import { moneyOf } from './formatting';
import { getUnbilledSessions } from './sessionServicesCommands';
import type { Session } from './types';

const log = createLogger('transaction-session-selector');

export interface TransactionSessionSelectorProps {
  selectedIds: string[];
  onChange(ids: string[]): void;
  /** Only this client's sessions; all unbilled sessions without it. */
  profileId?: string;
  disabled?: boolean;
}

/**
 * Picks unbilled sessions for a transaction. Pressing the mouse on a row and dragging over
 * others "paints": every row passed takes the state the first row got.
 */
export function TransactionSessionSelector({ selectedIds, onChange, profileId, disabled = false }: TransactionSessionSelectorProps) {
  const { t } = useTranslation();
  const format = useCatalogFormat();
  const [sessions, setSessions] = useState<Session[] | null>(null);
  const [failed, setFailed] = useState(false);
  // What the paint sets on the rows it passes; null while no button is held.
  const paint = useRef<boolean | null>(null);
  // The selection as painted so far: several rows can pass before the owner renders again.
  const selection = useRef(new Set(selectedIds));

  useEffect(() => {
    selection.current = new Set(selectedIds);
  }, [selectedIds]);

  useEffect(() => {
    let live = true;
    getUnbilledSessions()
      .then((list) => {
        if (live) setSessions(list);
      })
      .catch((e: unknown) => {
        log.warn('unbilled sessions could not be read', e);
        if (live) setFailed(true);
      });
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    const stop = () => {
      paint.current = null;
    };
    window.addEventListener('mouseup', stop);
    return () => window.removeEventListener('mouseup', stop);
  }, []);

  function set(id: string, selected: boolean) {
    if (selection.current.has(id) === selected) return;
    const next = new Set(selection.current);
    if (selected) next.add(id);
    else next.delete(id);
    selection.current = next;
    // The owner's order is kept; new ids go to the end.
    onChange([...next]);
  }

  function onRowMouseDown(e: MouseEvent, id: string) {
    if (disabled || e.button !== 0) return;
    // No text selection while painting.
    e.preventDefault();
    paint.current = !selection.current.has(id);
    set(id, paint.current);
  }

  function onRowMouseEnter(id: string) {
    if (paint.current !== null) set(id, paint.current);
  }

  if (failed) return <p className="ssv-field-error">{t('session_services.sessions_load_failed')}</p>;
  if (sessions === null) return <p className="ssv-empty">{t('services.loading')}</p>;
  const shown = profileId ? sessions.filter((s) => s.profileId === profileId) : sessions;
  if (shown.length === 0) return <p className="ssv-empty">{t('session_services.no_unbilled_sessions')}</p>;
  const chosen = new Set(selectedIds);

  return (
    <div className="ssv-session-selector">
      <p className="ssv-line-detail">
        {t('session_services.paint_hint')} · {t('session_services.selected_count', { count: chosen.size })}
      </p>
      <ul className="ssv-session-list" aria-label={t('session_services.unbilled_sessions')}>
        {shown.map((s) => (
          <li
            key={s.id}
            data-testid="session-row"
            className={chosen.has(s.id) ? 'ssv-session-row ssv-session-row-selected' : 'ssv-session-row'}
            onMouseDown={(e) => onRowMouseDown(e, s.id)}
            onMouseEnter={() => onRowMouseEnter(s.id)}
          >
            <input
              type="checkbox"
              aria-label={t('session_services.select_session', { name: s.displayName })}
              checked={chosen.has(s.id)}
              disabled={disabled}
              // The row's mouse press already set it; a click from the keyboard (detail 0) lands here alone.
              onChange={() => {}}
              onClick={(e) => {
                if (e.detail === 0) set(s.id, !selection.current.has(s.id));
              }}
            />
            <span className="ssv-session-date">{format.formatDate(new Date(`${s.day}T00:00:00`))}</span>
            <span className="ssv-session-name">{s.displayName}</span>
            <span className="ssv-amount">{s.amount !== null ? format.formatCurrency(moneyOf(s.amount)) : '—'}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}
