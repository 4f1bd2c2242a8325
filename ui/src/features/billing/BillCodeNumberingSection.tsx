import { useEffect, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { blockSignAndExponentKeys } from '../../core/utils/numberInput';
import { useAuthStore } from '../../core/session/authStore';
import { snackbar } from '../../shared/toasts/snackbar';
import type { BillCodeDirection, BillingAccountSummary } from './billingCommands';
import { billingFailureMessage } from './billingMessages';
import { useBillingStore } from './billingStore';
import './billing.css';

export const MAX_FIRST_NUMBER = 10_000_000;

/** The offset for a typed first number (1 → 0, 43 → 42), or null when it is no whole number from 1 to 10,000,000. */
export function startOffsetFor(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const first = Number(trimmed);
  if (!Number.isSafeInteger(first) || first < 1 || first > MAX_FIRST_NUMBER) return null;
  return first - 1;
}

function LockIcon() {
  return (
    <svg className="icon" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" aria-hidden="true">
      <rect x="5" y="10.5" width="14" height="10" rx="2" />
      <path d="M8 10.5V7.5a4 4 0 0 1 8 0v3" />
    </svg>
  );
}

function NumberingBox({ account, direction }: { account: BillingAccountSummary; direction: BillCodeDirection }) {
  const { t } = useTranslation();
  const setStartOffset = useBillingStore((s) => s.setStartOffset);
  const locked = direction === 'income' ? account.incomeNumberingLocked : account.expenseNumberingLocked;
  const offset = direction === 'income' ? account.incomeStartOffset : account.expenseStartOffset;
  const next = direction === 'income' ? account.incomeNextCodePreview : account.expenseNextCodePreview;
  const [text, setText] = useState(offset > 0 ? String(offset + 1) : '');
  const [invalid, setInvalid] = useState(false);
  const [saving, setSaving] = useState(false);
  const id = `billing-numbering-${direction}`;

  useEffect(() => {
    setText(offset > 0 ? String(offset + 1) : '');
  }, [offset]);

  async function save(event: FormEvent) {
    event.preventDefault();
    const startOffset = startOffsetFor(text);
    if (startOffset === null) {
      setInvalid(true);
      return;
    }
    setInvalid(false);
    setSaving(true);
    const saved = await setStartOffset(direction, startOffset);
    setSaving(false);
    if (saved) {
      snackbar.success(t('billing.numbering_saved'));
      return;
    }
    const failure = useBillingStore.getState().failure;
    snackbar.error(t('billing.numbering_save_failed'), {
      description: failure ? billingFailureMessage(failure, 'billing.numbering_save_failed') : undefined,
    });
    // A number issued meanwhile locks the box: show what the core now says.
    void useBillingStore.getState().reloadAccount();
  }

  return (
    <div className="billing-numbering-box">
      <h4 id={`${id}-title`}>{t(direction === 'income' ? 'billing.numbering_income' : 'billing.numbering_expense')}</h4>
      {locked ? (
        <p className="billing-numbering-locked">
          <LockIcon />
          <span>{t('billing.numbering_locked')}</span>
        </p>
      ) : (
        <form className="billing-numbering-form" onSubmit={(e) => void save(e)} noValidate>
          <input
            id={id}
            aria-labelledby={`${id}-title`}
            aria-invalid={invalid || undefined}
            aria-describedby={invalid ? `${id}-error` : undefined}
            type="number"
            min={1}
            max={MAX_FIRST_NUMBER}
            step={1}
            inputMode="numeric"
            placeholder="1"
            value={text}
            onKeyDown={blockSignAndExponentKeys}
            onChange={(e) => {
              setText(e.target.value);
              setInvalid(false);
            }}
          />
          <button type="submit" className="button button-primary" disabled={saving}>
            {t('billing.numbering_save')}
          </button>
        </form>
      )}
      {invalid && (
        <p id={`${id}-error`} className="billing-field-error" role="alert">
          {t('billing.numbering_invalid')}
        </p>
      )}
      {next && <p className="billing-numbering-next">{t('billing.numbering_next', { code: next })}</p>}
    </div>
  );
}

/** Continuing a numbering from another system (Settings → Finances). */
export function BillCodeNumberingSection() {
  const { t } = useTranslation();
  const userId = useAuthStore((s) => s.user?.id ?? null);
  const account = useBillingStore((s) => s.account);
  const loadDefaultAccount = useBillingStore((s) => s.loadDefaultAccount);

  useEffect(() => {
    if (userId) void loadDefaultAccount(userId);
  }, [userId, loadDefaultAccount]);

  return (
    <section className="billing-numbering" aria-labelledby="billing-numbering-title">
      <h3 id="billing-numbering-title">{t('billing.numbering_title')}</h3>
      <p className="billing-hint">{t('billing.numbering_hint')}</p>
      {account && (
        <div className="billing-numbering-boxes">
          <NumberingBox account={account} direction="income" />
          <NumberingBox account={account} direction="expense" />
        </div>
      )}
    </section>
  );
}
