import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { useSnackbarStore } from '../../../shared/toasts/snackbar';
import { fakeCore } from '../../../test/fakeCore';
import { refusal } from '../../../test/fakeProtocolTemplates';
import { versionAge } from './versionAge';
import { VersionHistoryButton } from './VersionHistoryButton';
import type { ContentVersion, VersionSummary } from './versionsCommands';

const NOW = 1_765_800_000_000;
const identity = { contentType: 'session_official_protocol', entityId: 's-17' } as const;

const paragraph = (text: string) =>
  JSON.stringify([{ id: 'b1', type: 'paragraph', props: {}, content: [{ type: 'text', text, styles: {} }], children: [] }]);

const versions: ContentVersion[] = [
  { id: 'v3', versionNumber: 3, versionTrigger: 'screen_switch' as const, wordCount: 12, createdAt: NOW / 1000 - 300, content: paragraph('Dritte Fassung: Übergänge „gut“') },
  { id: 'v2', versionNumber: 2, versionTrigger: 'session_timeout' as const, wordCount: 1, createdAt: NOW / 1000 - 2 * 86400, content: paragraph('Zweite') },
  { id: 'v1', versionNumber: 1, versionTrigger: 'screen_switch' as const, wordCount: 0, createdAt: NOW / 1000 - 7200, content: '[]' },
].map((v) => ({ ...v, ...identity, characterCount: 0 }));

const summaries: VersionSummary[] = versions.map(({ content: _content, ...summary }) => summary);

function openDialog(handlers: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const core = fakeCore({
    'protocol_templates.getVersions': () => summaries,
    'protocol_templates.getVersion': (args) => versions.find((v) => v.id === args.id) ?? null,
    ...handlers,
  });
  const user = userEvent.setup();
  render(<VersionHistoryButton identity={identity} />);
  return { core, user };
}

async function openedDialog(user: ReturnType<typeof userEvent.setup>) {
  await user.click(screen.getByRole('button', { name: 'Versionsverlauf' }));
  return screen.getByRole('dialog', { name: 'Versionsverlauf' });
}


describe('version age', () => {
  it.each([
    [0, '0s ago'],
    [59, '59s ago'],
    [60, '1m ago'],
    [3599, '59m ago'],
    [3600, '1h ago'],
    [86399, '23h ago'],
    [86400, '1d ago'],
    [40 * 86400 + 5, '40d ago'],
    [-30, '0s ago'],
  ])('%i seconds old reads %s', (seconds, text) => {
    expect(versionAge(NOW / 1000 - seconds, NOW)).toBe(text);
  });
});

// Forms and the dialog mount the block editor, which is slow in jsdom on a busy machine.
describe('VersionHistoryDialog', { timeout: 30_000 }, () => {
  // The dialog loads the editor on first use; loading it once here keeps the tests about the dialog.
  beforeAll(async () => {
    await import('../editor/RichTextEditor');
  }, 60_000);

  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('lists the versions newest first without loading any content', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(NOW);
    const { core, user } = openDialog();
    const dialog = await openedDialog(user);
    const list = await within(dialog).findByRole('list', { name: 'Versionen' });
    const texts = within(list)
      .getAllByRole('button')
      .map((b) => b.textContent);
    expect(texts).toEqual(['#3Reiterwechsel5m ago12 Wörter', '#2Automatisch gespeichert2d ago1 Wörter', '#1Reiterwechsel2h ago0 Wörter']);
    expect(core.calls.find((c) => c.command === 'protocol_templates.getVersions')?.args).toEqual(identity);
    expect(core.count('protocol_templates.getVersion')).toBe(0);
    expect(within(dialog).getByText('Wählen Sie links eine Version, um sie anzusehen.')).toBeTruthy();
  });

  it.each([
    ['no versions', () => []],
    [
      'a failed load',
      () => {
        throw refusal('DATABASE_ERROR', 'DatabaseFailure');
      },
    ],
  ])('%s shows an empty history', async (_, answer) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { user } = openDialog({ 'protocol_templates.getVersions': answer });
    const dialog = await openedDialog(user);
    await waitFor(() => expect(within(dialog).getAllByText('Noch kein Versionsverlauf').length).toBeGreaterThan(0));
    expect(within(dialog).queryByRole('list')).toBeNull();
  });

  it('a chosen version shows read-only under its number; a later choice wins over one still loading', async () => {
    let releaseFirst: (v: ContentVersion) => void = () => {};
    const { user } = openDialog({
      'protocol_templates.getVersion': (args) =>
        args.id === 'v3' ? new Promise<ContentVersion>((resolve) => (releaseFirst = resolve)) : versions.find((v) => v.id === args.id),
    });
    const dialog = await openedDialog(user);
    const list = await within(dialog).findByRole('list', { name: 'Versionen' });
    await user.click(within(list).getByRole('button', { name: /^#3/ }));
    await user.click(within(list).getByRole('button', { name: /^#2/ }));
    await within(dialog).findByRole('heading', { name: 'Version #2' });
    releaseFirst(versions[0]!);
    await within(dialog).findByText('Zweite');
    expect(within(dialog).queryByText(/Dritte Fassung/)).toBeNull();
    expect(dialog.querySelector('[contenteditable="true"]')).toBeNull();
    expect(within(list).getByRole('button', { name: /^#2/ }).getAttribute('aria-pressed')).toBe('true');
    expect(within(dialog).getByRole('button', { name: 'Inhalt kopieren' })).toBeTruthy();
  });

  it('closing puts the focus back on the opener', async () => {
    const { user } = openDialog();
    const dialog = await openedDialog(user);
    await within(dialog).findByRole('list', { name: 'Versionen' });
    await user.click(within(dialog).getByRole('button', { name: 'Schließen' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Versionsverlauf' }));
  });

  // The desktop window refuses the clipboard API but lets the copy command through on a click;
  // an ordinary browser may refuse the command and take the API instead.
  it.each([
    ['through the copy command', true, false, 'Inhalt in die Zwischenablage kopiert'],
    ['through the clipboard API when the command is refused', false, true, 'Inhalt in die Zwischenablage kopiert'],
    ['neither works', false, false, 'Der Inhalt konnte nicht kopiert werden.'],
  ])('copies the stored JSON text %s', async (_, commandWorks, apiWorks, toast) => {
    const copied: string[] = [];
    const execCommand = vi.fn((name: string) => {
      if (name !== 'copy' || !commandWorks) return false;
      const field = document.activeElement as HTMLTextAreaElement;
      copied.push(field.value.slice(field.selectionStart, field.selectionEnd));
      return true;
    });
    Object.defineProperty(document, 'execCommand', { value: execCommand, configurable: true });
    const writeText = vi.fn(async (text: string) => {
      if (!apiWorks) throw new DOMException('Write permission denied.', 'NotAllowedError');
      copied.push(text);
    });
    const { user } = openDialog();
    // After userEvent's setup, which puts a clipboard stub of its own in place.
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const dialog = await openedDialog(user);
    await user.click(within(await within(dialog).findByRole('list', { name: 'Versionen' })).getByRole('button', { name: /^#3/ }));
    const copy = await within(dialog).findByRole('button', { name: 'Inhalt kopieren' });
    await user.click(copy);

    await waitFor(() => expect(useSnackbarStore.getState().items.map((i) => i.message)).toContain(toast));
    expect(copied).toEqual(commandWorks || apiWorks ? [versions[0]!.content] : []);
    expect(execCommand).toHaveBeenCalledWith('copy');
    // The helper field is gone and the focus is back on the button, inside the dialog.
    expect(document.querySelector('textarea')).toBeNull();
    expect(document.activeElement).toBe(copy);
  });
});
