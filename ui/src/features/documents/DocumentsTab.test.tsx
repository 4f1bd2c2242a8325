import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { CommandError } from '../../core/invoke';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import { fakeCore } from '../../test/fakeCore';
import type { StoredFile } from './documentsCommands';
import { DocumentsTab } from './DocumentsTab';

const OWNER = { entityType: 'profile', entityId: 'p1' } as const;

function stored(id: string, displayName: string, extra: Partial<StoredFile> = {}): StoredFile {
  return {
    id,
    entityType: 'profile',
    entityId: 'p1',
    category: 'document',
    displayName,
    originalName: displayName,
    mimeType: 'application/pdf',
    size: 1536,
    createdAt: 1_780_000_000,
    updatedAt: 1_780_000_000,
    customData: null,
    previewKind: 'pdf',
    openMode: 'viewer',
    ...extra,
  };
}

function refusal(code: string) {
  return new CommandError({ kind: 'ValidationFailure', code, message: code, expected: true });
}

/** A core that holds the owner's files and answers like the real one. */
function documentsCore(initial: StoredFile[], overrides: Parameters<typeof fakeCore>[0] = {}, kind: 'browser' | 'desktop' = 'browser') {
  const files = [...initial];
  const core = fakeCore(
    {
      'documents.getByEntity': (args) => (args.entityId === 'p1' ? [...files] : []),
      'documents.delete': (args) => {
        const at = files.findIndex((f) => f.id === args.id);
        if (at === -1) throw refusal('FILE_NOT_FOUND');
        files.splice(at, 1);
        return null;
      },
      'documents.updateCategory': (args) => {
        const file = files.find((f) => f.id === args.id)!;
        Object.assign(file, { category: args.category });
        return { ...file };
      },
      ...overrides,
    },
    { kind },
  );
  return { core, files };
}

const rows = () => within(screen.getByRole('list', { name: 'Dateien' })).getAllByRole('listitem');
const openButton = (name: string) => screen.getByRole('button', { name: `Vorschau von ${name}` });

describe('documents tab', () => {
  it('lists the owner\'s files with size, date, upload name and category', async () => {
    documentsCore([stored('f1', 'Befund_2.pdf', { originalName: 'Befund.pdf' }), stored('f2', 'Foto.png', { category: 'image', size: 0 })]);
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(2));
    const [first, second] = rows();
    expect(first!.textContent).toContain('Befund_2.pdf (Befund.pdf)');
    expect(first!.textContent).toContain('1,5 KB · hinzugefügt am');
    expect(openButton('Befund_2.pdf').getAttribute('title')).toBe('Hochgeladen als Befund.pdf');
    expect(within(first!).getByRole('button', { name: /Kategorie von Befund_2\.pdf/ })!.textContent).toContain('Dokument');
    expect(second!.textContent).toContain('0 B');
    expect(within(second!).getByRole('button', { name: /Kategorie von Foto\.png/ })!.textContent).toContain('Bild');
  });

  it('says so when there are no files, and reloads when the core reports a change for this owner only', async () => {
    const { core, files } = documentsCore([]);
    render(<DocumentsTab owner={OWNER} />);
    expect(await screen.findByText('Noch keine Dateien hochgeladen.')).not.toBeNull();
    files.push(stored('f1', 'Nachgereicht.pdf'));
    act(() => core.emit({ type: 'files.changed', payload: { entityType: 'session', entityId: 'p1' } }));
    act(() => core.emit({ type: 'files.changed', payload: { entityType: 'profile', entityId: 'p2' } }));
    expect(core.count('documents.getByEntity')).toBe(1);
    act(() => core.emit({ type: 'files.changed', payload: { entityType: 'profile', entityId: 'p1' } }));
    await waitFor(() => expect(rows()).toHaveLength(1));
    expect(core.count('documents.getByEntity')).toBe(2);
  });

  it('stays busy while the core stores the picked files, takes one upload at a time and puts new files on top', async () => {
    let finish: (value: unknown) => void = () => {};
    const { core } = documentsCore([stored('old', 'Alt.pdf', { createdAt: 1_700_000_000 })], {
      'documents.upload': () => new Promise((resolve) => (finish = resolve)),
    });
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(1));
    const upload = screen.getByRole('button', { name: 'Verschlüsselte Dateien hinzufügen' });
    upload.focus();
    fireEvent.click(upload);
    const busy = await screen.findByRole('button', { name: 'Wird verschlüsselt gespeichert …' });
    expect(busy.getAttribute('aria-disabled')).toBe('true');
    // Still focused: the busy button is not disabled, so the focus never drops to the page.
    expect(document.activeElement).toBe(busy);
    fireEvent.click(busy);
    expect(core.count('documents.upload')).toBe(1);
    await act(async () => finish({ status: 'uploaded', files: [stored('new1', 'Neu.pdf'), stored('new2', 'Neu.txt', { mimeType: 'text/plain', previewKind: 'text' })] }));
    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(rows().map((r) => within(r).getByRole('button', { name: /^Vorschau/ }).textContent)).toEqual([
      expect.stringContaining('Neu.pdf'),
      expect.stringContaining('Neu.txt'),
      expect.stringContaining('Alt.pdf'),
    ]);
    expect(screen.getByRole('button', { name: 'Verschlüsselte Dateien hinzufügen' }).getAttribute('aria-disabled')).not.toBe('true');
    expect(useSnackbarStore.getState().items.map((i) => i.message)).toContain('2 Dateien hinzugefügt.');
  });

  it.each([
    ['FILE_TOO_LARGE', 'Die Datei ist größer als 2 GB und kann nicht gespeichert werden.'],
    ['NO_DESKTOP', 'Das geht nur in der Desktop-App.'],
    ['SOMETHING_NEW', 'Etwas ist schiefgelaufen. Bitte versuchen Sie es erneut.'],
  ])('a refused upload (%s) shows a banner until dismissed and shows the files stored before it', async (code, text) => {
    const { core, files } = documentsCore([], {
      'documents.upload': () => {
        files.push(stored('first', 'Erste.pdf'));
        throw refusal(code);
      },
    });
    render(<DocumentsTab owner={OWNER} />);
    await screen.findByText('Noch keine Dateien hochgeladen.');
    fireEvent.click(screen.getByRole('button', { name: 'Verschlüsselte Dateien hinzufügen' }));
    expect((await screen.findByRole('alert')).textContent).toContain(text);
    await waitFor(() => expect(rows()).toHaveLength(1));
    expect(core.count('documents.getByEntity')).toBe(2);
    fireEvent.click(within(screen.getByRole('alert')).getByRole('button', { name: 'Ausblenden' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('asks inline before deleting; cancel keeps the file and puts the focus back on Delete', async () => {
    const { core } = documentsCore([stored('f1', 'Brief.pdf')]);
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(1));
    const del = screen.getByRole('button', { name: 'Brief.pdf löschen' });
    fireEvent.click(del);
    const confirm = screen.getByRole('group', { name: 'Datei endgültig löschen?' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(within(confirm).getByRole('button', { name: 'Abbrechen' }));
    fireEvent.keyDown(within(confirm).getByRole('button', { name: 'Abbrechen' }), { key: 'Escape' });
    expect(screen.queryByRole('group', { name: 'Datei endgültig löschen?' })).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Brief.pdf löschen' }));
    expect(core.count('documents.delete')).toBe(0);
  });

  it.each([
    ['the middle row', 'b', 'Vorschau von c.pdf'],
    ['the last row', 'c', 'Vorschau von b.pdf'],
  ])('deleting %s moves the focus to its neighbour, never to the page', async (_label, id, focusName) => {
    const { core } = documentsCore([stored('a', 'a.pdf'), stored('b', 'b.pdf'), stored('c', 'c.pdf')]);
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(3));
    fireEvent.click(screen.getByRole('button', { name: `${id}.pdf löschen` }));
    fireEvent.click(screen.getByRole('button', { name: 'Endgültig löschen' }));
    await waitFor(() => expect(rows()).toHaveLength(2));
    expect(core.calls.find((c) => c.command === 'documents.delete')?.args).toEqual({ id });
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: focusName })));
    expect(useSnackbarStore.getState().items.map((i) => i.message)).toContain(`„${id}.pdf“ wurde gelöscht.`);
  });

  it('deleting the only file puts the focus on the upload button; a file deleted elsewhere meanwhile just leaves', async () => {
    const { files } = documentsCore([stored('a', 'a.pdf')]);
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(1));
    files.splice(0, 1);
    fireEvent.click(screen.getByRole('button', { name: 'a.pdf löschen' }));
    fireEvent.click(screen.getByRole('button', { name: 'Endgültig löschen' }));
    await screen.findByText('Noch keine Dateien hochgeladen.');
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Verschlüsselte Dateien hinzufügen' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('moves through the rows with the arrow keys, opens a preview with Enter and asks to delete with Delete', async () => {
    documentsCore([stored('a', 'a.pdf'), stored('b', 'b.txt', { mimeType: 'text/plain', previewKind: 'none' })]);
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(2));
    openButton('a.pdf').focus();
    fireEvent.keyDown(openButton('a.pdf'), { key: 'ArrowDown' });
    expect(document.activeElement).toBe(openButton('b.txt'));
    fireEvent.keyDown(openButton('b.txt'), { key: 'Enter' });
    const dialog = await screen.findByRole('dialog', { name: 'b.txt' });
    fireEvent.keyDown(dialog, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(document.activeElement).toBe(openButton('b.txt'));
    fireEvent.keyDown(openButton('b.txt'), { key: 'Delete' });
    expect(screen.getByRole('group', { name: 'Datei endgültig löschen?' })).not.toBeNull();
  });

  it('files a document under another category; an invoice keeps its own', async () => {
    const { core } = documentsCore([stored('a', 'scan.pdf'), stored('inv', 'Rechnung.pdf', { category: 'invoice' })]);
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(2));
    fireEvent.click(screen.getByRole('button', { name: /Kategorie von scan\.pdf/ }));
    fireEvent.click(screen.getByRole('option', { name: 'Bild' }));
    await waitFor(() => expect(screen.getByRole('button', { name: /Kategorie von scan\.pdf/ })!.textContent).toContain('Bild'));
    expect(core.calls.find((c) => c.command === 'documents.updateCategory')?.args).toEqual({ id: 'a', category: 'image' });
    expect(screen.queryByRole('button', { name: /Kategorie von Rechnung\.pdf/ })).toBeNull();
    expect(rows()[1]!.textContent).toContain('Rechnung');
  });

  it.each([
    ['browser', 'a.pdf', false, false],
    ['desktop', 'a.pdf', true, true],
    ['desktop', 'setup.exe', false, true],
  ] as const)('in the %s, %s offers the system viewer: %s, save as: %s', async (kind, name, viewer, saveAs) => {
    const downloadOnly = name.endsWith('.exe');
    documentsCore(
      [stored('a', name, downloadOnly ? { mimeType: 'application/octet-stream', previewKind: 'none', openMode: 'downloadOnly' } : {})],
      {},
      kind,
    );
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(1));
    expect(!!screen.queryByRole('button', { name: `${name} im Standardprogramm öffnen` })).toBe(viewer);
    expect(!!screen.queryByRole('button', { name: `${name} speichern unter …` })).toBe(saveAs);
  });

  it('saves a copy and opens the system viewer in the desktop window, saying how it went', async () => {
    const { core } = documentsCore(
      [stored('a', 'a.pdf')],
      {
        'documents.saveAs': () => ({ status: 'saved' }),
        'documents.openInViewer': () => {
          throw refusal('OPEN_FAILED');
        },
      },
      'desktop',
    );
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(1));
    fireEvent.click(screen.getByRole('button', { name: 'a.pdf speichern unter …' }));
    await waitFor(() => expect(useSnackbarStore.getState().items.map((i) => i.message)).toContain('Datei gespeichert.'));
    fireEvent.click(screen.getByRole('button', { name: 'a.pdf im Standardprogramm öffnen' }));
    await waitFor(() => expect(useSnackbarStore.getState().items.map((i) => i.message)).toContain('Die Datei konnte nicht geöffnet werden.'));
    expect(core.calls.filter((c) => c.command !== 'documents.getByEntity').map((c) => c.args)).toEqual([{ id: 'a' }, { id: 'a' }]);
  });

  it('empties itself when the user\'s data goes away', async () => {
    documentsCore([stored('a', 'a.pdf')]);
    render(<DocumentsTab owner={OWNER} />);
    await waitFor(() => expect(rows()).toHaveLength(1));
    act(() => appEvents.emit('data-reset'));
    expect(screen.queryByRole('list', { name: 'Dateien' })).toBeNull();
  });
});
