import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { Dialog } from './Dialog';

function open(onDismiss?: () => void) {
  render(
    <>
      <button type="button">outside</button>
      <Dialog
        title="Entwurf verwerfen?"
        onDismiss={onDismiss}
        footer={
          <>
            <button type="button">Abbrechen</button>
            <button type="button">Verwerfen</button>
          </>
        }
      >
        <p>Die Änderungen gehen verloren.</p>
      </Dialog>
    </>,
  );
}

describe('Dialog', () => {
  it.each([
    ['closable', true, 'dialog', 2],
    ['blocking', false, 'alertdialog', 0],
  ] as const)('%s: Escape and a click outside dismiss only when allowed', (_, dismissible, role, dismissals) => {
    const onDismiss = vi.fn();
    open(dismissible ? onDismiss : undefined);
    const dialog = screen.getByRole(role, { name: 'Entwurf verwerfen?' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    fireEvent.keyDown(dialog, { key: 'Escape' });
    fireEvent.mouseDown(dialog); // inside: never
    fireEvent.mouseDown(screen.getByTestId('dialog-backdrop'));
    expect(onDismiss).toHaveBeenCalledTimes(dismissals);
  });

  it('keeps Tab inside and starts on the first button', async () => {
    open(() => {});
    expect(document.activeElement?.textContent).toBe('Abbrechen');
    await userEvent.tab();
    expect(document.activeElement?.textContent).toBe('Verwerfen');
    await userEvent.tab();
    expect(document.activeElement?.textContent).toBe('Abbrechen');
    await userEvent.tab({ shift: true });
    expect(document.activeElement?.textContent).toBe('Verwerfen');
  });
});
