import type { TFunction } from 'i18next';
import { isDesktopShell } from '../../core/platform';
import { snackbar } from '../../shared/toasts/snackbar';
import * as commands from './documentsCommands';
import { documentsFailureText } from './documentsMessages';
import { failureOf } from './documentsStore';
import { mayOpenInViewer } from './previewKind';

/**
 * The system viewer and the save dialog live in the desktop window; a browser tab under the
 * loopback server has neither, so their buttons are not shown there.
 */
export function hasDesktopActions(): boolean {
  return isDesktopShell();
}

export function canOpenInViewer(file: commands.StoredFile): boolean {
  return hasDesktopActions() && mayOpenInViewer(file);
}

/** A decrypted copy for the system's default program; a refusal says why. */
export async function openWithSystemViewer(t: TFunction, file: commands.StoredFile): Promise<void> {
  try {
    await commands.openInViewer(file.id);
  } catch (e) {
    snackbar.error(t('documents.open_failed'), { description: documentsFailureText(t, failureOf(e)) });
  }
}

/** The save dialog under the upload name; a cancel says nothing. */
export async function saveCopyAs(t: TFunction, file: commands.StoredFile): Promise<void> {
  try {
    const outcome = await commands.saveFileAs(file.id);
    if (outcome.status === 'saved') snackbar.success(t('documents.saved'));
  } catch (e) {
    snackbar.error(t('documents.save_failed'), { description: documentsFailureText(t, failureOf(e)) });
  }
}
