import { CommandError } from './errors';

export interface FieldRefusal {
  code: string;
  message: string;
}

/**
 * The fields a refusal names, by field: the argument reader sends
 * `details.fieldErrors` as [{field, code, message}], some features as {field: code}.
 */
export function fieldRefusalsOf(error: unknown): Record<string, FieldRefusal> {
  if (!(error instanceof CommandError)) return {};
  const raw = error.details.fieldErrors;
  const found: Record<string, FieldRefusal> = {};
  if (Array.isArray(raw)) {
    for (const entry of raw as unknown[]) {
      if (typeof entry !== 'object' || entry === null) continue;
      const { field, code, message } = entry as Record<string, unknown>;
      if (typeof field !== 'string') continue;
      found[field] = { code: typeof code === 'string' ? code : 'invalid', message: typeof message === 'string' ? message : '' };
    }
  } else if (typeof raw === 'object' && raw !== null) {
    for (const [field, code] of Object.entries(raw as Record<string, unknown>)) {
      found[field] = { code: typeof code === 'string' ? code : 'invalid', message: '' };
    }
  }
  return found;
}

type Translate = (key: 'common.field_required' | 'common.value_must_be_positive' | 'common.text_too_long' | 'common.value_refused') => string;

/** What a field says about its refusal, in the interface language (the core's message is for the log). */
export function fieldRefusalText(t: Translate, refusal: FieldRefusal): string {
  switch (refusal.code) {
    case 'required':
      return t('common.field_required');
    case 'positive':
      return t('common.value_must_be_positive');
    case 'tooLong':
      return t('common.text_too_long');
    default:
      return t('common.value_refused');
  }
}
