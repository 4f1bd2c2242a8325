import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { CommandError } from '../../core/invoke';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import { applyAuth, signedIn } from '../../test/app';
import { fakeCore } from '../../test/fakeCore';
import { FeedbackButton } from './FeedbackButton';
import { initFeedbackForm, resetFeedbackForm } from './feedbackStore';

afterEach(() => resetFeedbackForm());

function config(reporting: boolean, screenshot: boolean) {
  return { 'diagnostics.config': () => ({ reporting, screenshot, sampleRate: 1 }) };
}

describe('feedback form', () => {
  it('does not exist without an error-reporting address', async () => {
    fakeCore(config(false, false));
    await initFeedbackForm();
    render(<FeedbackButton />);
    expect(screen.queryByRole('button', { name: 'Feedback geben' })).toBeNull();
  });

  it.each([
    { host: 'the desktop window', screenshot: true },
    { host: 'a browser', screenshot: false },
  ])('in $host: the e-mail comes from the user, no name field, a screenshot only where the host can capture', async ({ screenshot }) => {
    const core = fakeCore({ ...config(true, screenshot), 'diagnostics.sendFeedback': () => null });
    applyAuth(signedIn());
    await initFeedbackForm();
    render(<FeedbackButton />);
    await userEvent.click(screen.getByRole('button', { name: 'Feedback geben' }));

    expect(screen.getByRole('dialog', { name: 'Feedback senden' })).toBeTruthy();
    expect((screen.getByLabelText('E-Mail für Rückfragen (optional)') as HTMLInputElement).value).toBe('anna@example.org');
    expect(screen.queryByLabelText(/Name/)).toBeNull();
    expect(screen.queryByLabelText('Bildschirmfoto des Fensters anhängen') !== null).toBe(screenshot);
    expect((screen.getByRole('button', { name: 'Senden' }) as HTMLButtonElement).disabled).toBe(true);

    await userEvent.type(screen.getByLabelText('Ihre Nachricht'), 'Die Liste springt');
    if (screenshot) await userEvent.click(screen.getByLabelText('Bildschirmfoto des Fensters anhängen'));
    await userEvent.click(screen.getByRole('button', { name: 'Senden' }));

    expect(core.calls.find((c) => c.command === 'diagnostics.sendFeedback')?.args).toEqual({
      message: 'Die Liste springt',
      email: 'anna@example.org',
      screenshot,
    });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(useSnackbarStore.getState().items.map((i) => [i.kind, i.message])).toEqual([
      ['success', 'Danke! Ihr Feedback wurde gesendet.'],
    ]);
  });

  it('says so when the service cannot be reached and keeps what was typed', async () => {
    fakeCore({
      ...config(true, false),
      'diagnostics.sendFeedback': () => {
        throw new CommandError({ kind: 'NetworkFailure', code: 'FEEDBACK_NOT_SENT', message: 'x', expected: true });
      },
    });
    await initFeedbackForm();
    render(<FeedbackButton />);
    await userEvent.click(screen.getByRole('button', { name: 'Feedback geben' }));
    await userEvent.type(screen.getByLabelText('Ihre Nachricht'), 'Hallo');
    await userEvent.click(screen.getByRole('button', { name: 'Senden' }));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Ihr Feedback konnte nicht gesendet werden. Bitte versuchen Sie es später noch einmal.',
    );
    expect((screen.getByLabelText('Ihre Nachricht') as HTMLTextAreaElement).value).toBe('Hallo');
  });
});
