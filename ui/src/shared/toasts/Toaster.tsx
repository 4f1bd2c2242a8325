import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { CloseIcon, ErrorIcon, InfoIcon, Spinner, SuccessIcon, WarningIcon } from '../icons';
import { useSnackbarStore, type SnackbarItem, type SnackbarKind } from './snackbar';
import './Toaster.css';

/** Leaving a hovered toast always leaves time to read it. */
export const MIN_RESUME_MS = 500;

const ICONS: Record<SnackbarKind, () => React.JSX.Element> = {
  success: () => <SuccessIcon />,
  info: () => <InfoIcon />,
  warning: () => <WarningIcon />,
  error: () => <ErrorIcon />,
  loading: () => <Spinner />,
};

interface Bar {
  run: number;
  from: number;
  ms: number;
}

function Toast({ item }: { item: SnackbarItem }) {
  const { t } = useTranslation();
  const dismiss = useSnackbarStore((s) => s.dismiss);
  const counts = !item.persistent && Number.isFinite(item.durationMs);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const remaining = useRef(item.durationMs);
  const startedAt = useRef(0);
  const holds = useRef(new Set<'hover' | 'focus'>());
  const [bar, setBar] = useState<Bar | null>(null);
  const [paused, setPaused] = useState(false);

  function run(ms: number) {
    clearTimeout(timer.current);
    remaining.current = ms;
    startedAt.current = Date.now();
    timer.current = setTimeout(() => dismiss(item.id), ms);
    setPaused(false);
    setBar((b) => ({ run: (b?.run ?? 0) + 1, from: Math.min(1, ms / item.durationMs), ms }));
  }

  // Every update starts the countdown over.
  useEffect(() => {
    holds.current.clear();
    if (!counts) {
      setBar(null);
      return undefined;
    }
    run(item.durationMs);
    return () => clearTimeout(timer.current);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [item.version, counts, item.durationMs]);

  function hold(reason: 'hover' | 'focus') {
    if (!counts) return;
    if (holds.current.size === 0) {
      clearTimeout(timer.current);
      remaining.current -= Date.now() - startedAt.current;
      setPaused(true);
    }
    holds.current.add(reason);
  }

  function release(reason: 'hover' | 'focus') {
    if (!counts || !holds.current.delete(reason) || holds.current.size > 0) return;
    run(Math.max(remaining.current, MIN_RESUME_MS));
  }

  const urgent = item.kind === 'error' || item.kind === 'warning';
  return (
    <div
      className={`toast toast-${item.kind}`}
      role={urgent ? 'alert' : 'status'}
      aria-live={urgent ? 'assertive' : 'polite'}
      data-paused={paused ? 'true' : undefined}
      onMouseEnter={() => hold('hover')}
      onMouseLeave={() => release('hover')}
      onFocus={() => hold('focus')}
      onBlur={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null)) release('focus');
      }}
    >
      <span className="toast-icon">{ICONS[item.kind]()}</span>
      <div className="toast-text">
        <p className="toast-message">{item.message}</p>
        {item.description && <p className="toast-description">{item.description}</p>}
      </div>
      {item.action && (
        <button
          type="button"
          className="toast-action"
          onClick={() => {
            item.action?.onClick();
            dismiss(item.id);
          }}
        >
          {item.action.label}
        </button>
      )}
      <button type="button" className="toast-close" aria-label={t('toast.close')} title={t('toast.close')} onClick={() => dismiss(item.id)}>
        <CloseIcon />
      </button>
      {counts && bar && (
        <span
          key={bar.run}
          className="toast-progress"
          style={{ '--toast-from': bar.from, animationDuration: `${bar.ms}ms` } as CSSProperties}
        />
      )}
    </div>
  );
}

/** The stack in the top-right corner, oldest first. */
export function Toaster() {
  const { t } = useTranslation();
  const items = useSnackbarStore((s) => s.items);
  return (
    <section className="toaster" aria-label={t('toast.region')}>
      {items.map((item) => (
        <Toast key={item.id} item={item} />
      ))}
    </section>
  );
}
