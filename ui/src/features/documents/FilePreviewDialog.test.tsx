import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { fakeCore } from '../../test/fakeCore';
import type { PreviewLink, StoredFile } from './documentsCommands';
import { FilePreviewDialog } from './FilePreviewDialog';
import { cutText, readPreviewText } from './previewRequest';

function stored(displayName: string, mimeType: string, previewKind: StoredFile['previewKind'], extra: Partial<StoredFile> = {}): StoredFile {
  return {
    id: 'f1',
    entityType: 'session',
    entityId: 's1',
    category: 'other',
    displayName,
    originalName: displayName,
    mimeType,
    size: 2048,
    createdAt: 1_780_000_000,
    updatedAt: 1_780_000_000,
    customData: null,
    previewKind,
    openMode: 'viewer',
    ...extra,
  };
}

const TOKEN = 'a'.repeat(64);

/** The page reads previews with XMLHttpRequest; this one answers from a table of addresses. */
class FakeRequest {
  static bodies = new Map<string, string>();
  static aborted = 0;
  status = 0;
  responseType = '';
  responseText = '';
  response: ArrayBuffer | null = null;
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  onprogress: (() => void) | null = null;
  private url = '';
  open(_method: string, url: string) {
    this.url = url;
  }
  overrideMimeType() {}
  abort() {
    FakeRequest.aborted++;
  }
  send() {
    queueMicrotask(() => {
      const body = FakeRequest.bodies.get(this.url);
      this.status = body === undefined ? 404 : 200;
      this.responseText = body ?? '';
      this.response = new TextEncoder().encode(this.responseText).buffer as ArrayBuffer;
      this.onprogress?.();
      this.onload?.();
    });
  }
}

function previewCore(file: StoredFile | null, kind: 'browser' | 'desktop' = 'browser', link: Partial<PreviewLink> = {}) {
  return fakeCore(
    {
      'documents.getById': () => file,
      'documents.openPreview': () => ({
        address: `/preview/${TOKEN}`,
        token: TOKEN,
        previewKind: file?.previewKind ?? 'none',
        mimeType: file?.mimeType ?? '',
        size: file?.size ?? 0,
        expiresAt: 1_780_000_600,
        ...link,
      }),
      'documents.closePreview': () => null,
    },
    { kind },
  );
}

describe('file preview dialog', () => {
  it.each([
    ['Foto.png', 'image/png', 'image'],
    // SVG only ever as an image: scripts in it cannot run there.
    ['Logo.svg', 'image/svg+xml', 'image'],
  ] as const)('shows %s as an image from the preview address; Escape closes and releases the address', async (name, mime, kind) => {
    const core = previewCore(stored(name, mime, kind));
    const onClose = vi.fn();
    const view = render(<FilePreviewDialog fileId="f1" onClose={onClose} />);
    const image = await screen.findByRole('img', { name });
    expect(image.tagName).toBe('IMG');
    expect(image.getAttribute('src')).toBe(`/preview/${TOKEN}`);
    expect(document.querySelector('iframe, object, embed')).toBeNull();
    fireEvent.keyDown(screen.getByRole('dialog', { name }), { key: 'Escape' });
    expect(onClose).toHaveBeenCalledOnce();
    view.unmount();
    await waitFor(() => expect(core.calls.find((c) => c.command === 'documents.closePreview')?.args).toEqual({ token: TOKEN }));
  });

  it.each([
    ['Aufnahme.mp3', 'audio/mpeg', 'audio', 'AUDIO'],
    ['Clip.mp4', 'video/mp4', 'video', 'VIDEO'],
  ] as const)('plays %s with the player\'s controls', async (name, mime, kind, tag) => {
    previewCore(stored(name, mime, kind));
    render(<FilePreviewDialog fileId="f1" onClose={() => {}} />);
    await waitFor(() => expect(document.querySelector(tag.toLowerCase())).not.toBeNull());
    const player = document.querySelector(tag.toLowerCase())!;
    expect(player.getAttribute('src')).toBe(`/preview/${TOKEN}`);
    expect(player.hasAttribute('controls')).toBe(true);
  });

  it('shows HTML as its text: nothing in it runs or renders', async () => {
    const html = '<h1>Brief</h1><script>window.ran = true</script><img src=x onerror="window.ran = true">';
    FakeRequest.bodies = new Map([[`/preview/${TOKEN}`, html]]);
    vi.stubGlobal('XMLHttpRequest', FakeRequest);
    previewCore(stored('brief.html', 'text/html', 'text'));
    render(<FilePreviewDialog fileId="f1" onClose={() => {}} />);
    await waitFor(() => expect(document.querySelector('pre')?.textContent).toBe(html));
    expect(document.querySelector('.preview-body h1, .preview-body script, .preview-body img')).toBeNull();
  });

  it.each([
    ['Brief.docx', 'application/vnd.openxmlformats-officedocument.wordprocessingml.document', 'none', {}, 'Für diesen Dateityp gibt es keine Vorschau.'],
    ['setup.exe', 'application/octet-stream', 'none', { openMode: 'downloadOnly' }, 'Programme, Skripte und Verknüpfungen werden aus Sicherheitsgründen nicht geöffnet.'],
    ['start.sh', 'text/plain', 'text', { openMode: 'downloadOnly' }, 'aus Sicherheitsgründen nicht geöffnet'],
  ] as const)('%s gets no preview and no address is opened for it', async (name, mime, kind, extra, text) => {
    const core = previewCore(stored(name, mime, kind, extra), 'desktop');
    render(<FilePreviewDialog fileId="f1" onClose={() => {}} />);
    await waitFor(() => expect(screen.getByRole('dialog').textContent).toContain(text));
    expect(core.count('documents.openPreview')).toBe(0);
    expect(screen.queryByRole('button', { name: 'Speichern unter …' })).not.toBeNull();
    const viewer = screen.queryByRole('button', { name: 'Im Standardprogramm öffnen' });
    expect(viewer === null).toBe('openMode' in extra);
  });

  it('shows no preview when what the core published does not match the file', async () => {
    previewCore(stored('bild.png', 'image/png', 'image'), 'browser', { mimeType: 'text/html', previewKind: 'text' });
    render(<FilePreviewDialog fileId="f1" onClose={() => {}} />);
    await screen.findByText('Für diesen Dateityp gibt es keine Vorschau.');
    expect(document.querySelector('img, pre')).toBeNull();
  });

  it('in the browser offers a download of the preview instead of the save dialog', async () => {
    previewCore(stored('Befund.png', 'image/png', 'image', { originalName: 'Befund (alt).png' }));
    render(<FilePreviewDialog fileId="f1" onClose={() => {}} />);
    const link = await screen.findByRole('link', { name: 'Herunterladen' });
    expect(link.getAttribute('href')).toBe(`/preview/${TOKEN}`);
    expect(link.getAttribute('download')).toBe('Befund (alt).png');
    expect(screen.queryByRole('button', { name: 'Speichern unter …' })).toBeNull();
  });

  it('says so when the file no longer exists', async () => {
    previewCore(null);
    render(<FilePreviewDialog fileId="gone" onClose={() => {}} />);
    await screen.findByText('Diese Datei gibt es nicht mehr.');
  });

  it('releases an address that arrives after the dialog closed', async () => {
    let answer: (link: PreviewLink) => void = () => {};
    const core = fakeCore({
      'documents.openPreview': () => new Promise((resolve) => (answer = resolve)),
      'documents.closePreview': () => null,
    });
    const view = render(<FilePreviewDialog fileId="f1" file={stored('a.png', 'image/png', 'image')} onClose={() => {}} />);
    await waitFor(() => expect(core.count('documents.openPreview')).toBe(1));
    view.unmount();
    await act(async () => answer({ address: `/preview/${TOKEN}`, token: TOKEN, previewKind: 'image', mimeType: 'image/png', size: 1, expiresAt: 0 }));
    await waitFor(() => expect(core.count('documents.closePreview')).toBe(1));
  });
});

describe('reading the start of a text', () => {
  it.each([
    ['all of a short text', 'Grüße aus Wien', 100, 'Grüße aus Wien', false],
    ['the start of a long one', 'abcdefghij', 8, 'abcdefgh', true],
    // An emoji is two UTF-16 units; a cut between them leaves it out instead of showing a broken sign.
    ['no half character at the cut', 'ab😀cd', 3, 'ab', true],
  ])('%s', (_label, text, cap, start, cut) => {
    expect(cutText(text, cap)).toEqual({ text: start, cut });
  });

  it('stops reading once the cap is reached', async () => {
    FakeRequest.bodies = new Map([['/preview/long', 'x'.repeat(50)]]);
    FakeRequest.aborted = 0;
    vi.stubGlobal('XMLHttpRequest', FakeRequest);
    expect(await readPreviewText('/preview/long', 20)).toEqual({ text: 'x'.repeat(20), cut: true });
    expect(FakeRequest.aborted).toBe(1);
    await expect(readPreviewText('/preview/gone', 20)).rejects.toThrow('404');
  });
});
