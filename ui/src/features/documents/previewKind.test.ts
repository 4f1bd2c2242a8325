import { describe, expect, it } from 'vitest';
import type { CorePreviewKind } from './documentsCommands';
import { extensionOf, mayOpenInViewer, previewModeOf, type PreviewMode } from './previewKind';

type Case = [mimeType: string, originalName: string, openMode: 'viewer' | 'downloadOnly', core: CorePreviewKind, mode: PreviewMode];

describe('how a file is previewed', () => {
  it.each<Case>([
    ['image/png', 'scan.png', 'viewer', 'image', 'image'],
    ['IMAGE/JPEG', 'Foto.JPG', 'viewer', 'image', 'image'],
    // SVG is shown only as an image, where its scripts never run.
    ['image/svg+xml', 'logo.svg', 'viewer', 'image', 'image'],
    ['video/mp4', 'clip.mp4', 'viewer', 'video', 'video'],
    ['audio/mpeg', 'Aufnahme.mp3', 'viewer', 'audio', 'audio'],
    ['application/pdf', 'Befund.pdf', 'viewer', 'pdf', 'pdf'],
    ['text/plain', 'notiz.txt', 'viewer', 'text', 'text'],
    ['text/plain; charset=utf-8', 'notiz.txt', 'viewer', 'text', 'text'],
    ['text/csv', 'werte.csv', 'viewer', 'text', 'text'],
    // Markup is text: never rendered as a page inside the app.
    ['text/html', 'brief.html', 'viewer', 'text', 'text'],
    ['application/xml', 'daten.xml', 'viewer', 'text', 'text'],
    ['application/json', 'daten.json', 'viewer', 'text', 'text'],
    ['application/vnd.openxmlformats-officedocument.wordprocessingml.document', 'Brief.docx', 'viewer', 'none', 'none'],
    ['application/octet-stream', 'ohne-endung', 'viewer', 'none', 'none'],
    // Programs and launchers: Download only, whatever their type claims.
    ['application/octet-stream', 'setup.exe', 'downloadOnly', 'none', 'downloadOnly'],
    ['text/plain', 'start.sh', 'downloadOnly', 'text', 'downloadOnly'],
    ['application/octet-stream', 'Verknüpfung.LNK', 'viewer', 'none', 'downloadOnly'],
    ['text/plain', 'tool.desktop', 'viewer', 'text', 'downloadOnly'],
    // The core and the type must agree; otherwise nothing is shown rather than the wrong thing.
    ['text/html', 'brief.html', 'viewer', 'pdf', 'none'],
    ['image/png', 'bild.png', 'viewer', 'text', 'none'],
    ['application/pdf', 'x.pdf', 'viewer', 'none', 'none'],
  ])('%s named %s (%s, core: %s) → %s', (mimeType, originalName, openMode, previewKind, mode) => {
    expect(previewModeOf({ mimeType, originalName, openMode, previewKind })).toBe(mode);
  });

  it.each([
    ['a.pdf', 'pdf'],
    ['Archiv.TAR.GZ', 'gz'],
    ['.bashrc', ''],
    ['ohne', ''],
    ['punkt.', ''],
  ])('the extension of %s is "%s"', (name, ext) => {
    expect(extensionOf(name)).toBe(ext);
  });

  it.each([
    ['viewer', 'Befund.pdf', true],
    ['downloadOnly', 'Befund.pdf', false],
    ['viewer', 'install.MSI', false],
  ] as const)('a %s file named %s may open in the system viewer: %s', (openMode, originalName, allowed) => {
    expect(mayOpenInViewer({ openMode, originalName })).toBe(allowed);
  });
});
