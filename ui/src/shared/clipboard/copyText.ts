/**
 * Puts plain text on the system clipboard. Call it straight from a click or key handler.
 *
 * The desktop window gives the page no clipboard API (`navigator.clipboard` is refused
 * there), but the engine still lets the copy command through while a user gesture is active.
 * So the text is copied from a selected, off-screen text field first; the clipboard API is
 * only the fallback for browsers that refuse the command.
 */
export async function copyText(text: string): Promise<boolean> {
  if (copyThroughCommand(text)) return true;
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

function copyThroughCommand(text: string): boolean {
  const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  // Inside the open dialog, if any, so that moving the focus there stays in the dialog.
  const host = before?.closest('[role="dialog"], [role="alertdialog"]') ?? document.body;
  const field = document.createElement('textarea');
  field.value = text;
  field.readOnly = true;
  field.setAttribute('aria-hidden', 'true');
  field.tabIndex = -1;
  Object.assign(field.style, { position: 'fixed', top: '0', left: '-10000px', width: '1px', height: '1px', opacity: '0' });
  // The text of the field is what gets copied; the handler also sets it outright in case the
  // engine copies the selection in another form.
  const onCopy = (e: ClipboardEvent) => {
    if (!e.clipboardData) return;
    e.clipboardData.setData('text/plain', text);
    e.preventDefault();
  };
  host.appendChild(field);
  document.addEventListener('copy', onCopy, true);
  try {
    field.focus({ preventScroll: true });
    field.select();
    field.setSelectionRange(0, text.length);
    return typeof document.execCommand === 'function' && document.execCommand('copy');
  } catch {
    return false;
  } finally {
    document.removeEventListener('copy', onCopy, true);
    field.remove();
    before?.focus({ preventScroll: true });
  }
}
