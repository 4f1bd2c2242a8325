import type { TFunction } from 'i18next';
import type { FileCategory } from './documentsCommands';
import type { DocumentsFailure } from './documentsStore';

const BY_CODE = {
  FILE_TOO_LARGE: 'documents.error_too_large',
  FILE_UPLOAD_ERROR: 'documents.error_upload',
  FILE_STORAGE_ERROR: 'documents.error_storage',
  FILE_NOT_FOUND: 'documents.error_not_found',
  DOWNLOAD_ONLY: 'documents.error_download_only',
  NO_DESKTOP: 'documents.error_no_desktop',
  OPEN_FAILED: 'documents.error_open',
} as const;

/** The user's words for a refusal of the core; unknown ones get the general text. */
export function documentsFailureText(t: TFunction, failure: DocumentsFailure): string {
  const key = Object.hasOwn(BY_CODE, failure.code) ? BY_CODE[failure.code as keyof typeof BY_CODE] : 'documents.error_generic';
  return t(key);
}

export const CATEGORY_KEYS = {
  image: 'documents.category_image',
  video: 'documents.category_video',
  audio: 'documents.category_audio',
  document: 'documents.category_document',
  invoice: 'documents.category_invoice',
  other: 'documents.category_other',
} as const satisfies Record<FileCategory, string>;
