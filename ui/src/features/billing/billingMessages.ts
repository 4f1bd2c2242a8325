import i18n from 'i18next';
import { CommandError } from '../../core/invoke';

/** The translated text for a refusal of the billing commands; other failures get the general text. */
export function billingFailureMessage(e: unknown, fallbackKey: 'billing.autosave_failed' | 'billing.numbering_save_failed'): string {
  if (e instanceof CommandError) {
    switch (e.code) {
      case 'IBAN_INVALID':
        return i18n.t('billing.iban_invalid');
      case 'IBAN_ALREADY_IN_USE':
        return i18n.t('billing.iban_in_use');
      case 'PAYMENT_DEADLINE_INVALID':
        return i18n.t('billing.payment_deadline_invalid');
      case 'BANK_ACCOUNT_NAME_TOO_LONG':
        return i18n.t('billing.bank_account_name_too_long');
      case 'BILL_CODE_START_OFFSET_LOCKED':
        return i18n.t('billing.numbering_locked');
      case 'BILL_CODE_START_OFFSET_INVALID':
        return i18n.t('billing.numbering_invalid');
    }
  }
  return i18n.t(fallbackKey);
}
