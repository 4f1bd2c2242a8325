import type { TFunction } from 'i18next';
import type { NumberRefusal } from '../format/numberText';

/** The reason shown at a number field that was not taken. */
export function numberRefusalText(t: TFunction, reason: NumberRefusal, range?: { min: number; max: number }): string {
  switch (reason) {
    case 'required':
      return t('common.number_required');
    case 'notWhole':
      return t('common.number_not_whole');
    case 'outOfRange':
      return range ? t('common.number_out_of_range', range) : t('common.value_must_be_positive');
    default:
      return t('common.number_invalid');
  }
}
