import type { TFunction } from 'i18next';
import { CommandError } from '../../core/invoke';

/** A failure of a profile command as the screen says it. */
export function profileFailureMessage(t: TFunction, error: unknown): string {
  if (error instanceof CommandError) {
    switch (error.code) {
      case 'NAME_REQUIRED':
        return t('profiles.errors.name_required');
      case 'CODE_NAME_REQUIRED':
        return t('profiles.errors.code_name_required');
      case 'CODE_NAME_EXISTS':
        return t('profiles.errors.code_name_exists');
      case 'FIELD_REQUIRED':
        return t('common.field_required');
      case 'PROFILE_NOT_FOUND':
        return t('profiles.errors.not_found');
      case 'NOT_LOGGED_IN':
        return t('profiles.errors.not_logged_in');
    }
  }
  return t('common.something_went_wrong');
}
