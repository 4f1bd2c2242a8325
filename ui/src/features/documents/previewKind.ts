import type { CorePreviewKind } from './documentsCommands';

/**
 * How the preview dialog shows a file. Nothing the user uploaded ever runs inside the page:
 * HTML, XML and scripts are shown as text, SVG only through <img> (where it cannot run
 * scripts), and programs or launchers get a Download button alone.
 */
export type PreviewMode = 'image' | 'video' | 'audio' | 'pdf' | 'text' | 'none' | 'downloadOnly';

// Run by a double click on some system: programs, scripts, installers, shortcuts.
const DOWNLOAD_ONLY_EXTENSIONS = new Set([
  'exe', 'msi', 'msp', 'com', 'bat', 'cmd', 'scr', 'pif', 'cpl', 'msc', 'ps1', 'psm1', 'vbs', 'vbe', 'js',
  'jse', 'wsf', 'wsh', 'hta', 'lnk', 'url', 'reg', 'inf', 'jar', 'sh', 'bash', 'zsh', 'csh', 'ksh', 'command',
  'app', 'pkg', 'dmg', 'deb', 'rpm', 'run', 'bin', 'appimage', 'desktop', 'py', 'pyw', 'pl', 'rb', 'apk',
  'scpt', 'workflow', 'action', 'gadget',
]);

const TEXT_APPLICATION_TYPES = new Set(['application/json', 'application/xml']);

/** The lower-case extension after the last dot; "" without one. */
export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot <= 0 || dot === name.length - 1 ? '' : name.slice(dot + 1).toLowerCase();
}

export function isDownloadOnlyName(name: string): boolean {
  return DOWNLOAD_ONLY_EXTENSIONS.has(extensionOf(name));
}

/** The kind the MIME type alone allows (parameters such as charset ignored). */
export function previewKindOfMime(mimeType: string): CorePreviewKind {
  const type = mimeType.split(';')[0]!.trim().toLowerCase();
  if (type.startsWith('image/')) return 'image';
  if (type.startsWith('video/')) return 'video';
  if (type.startsWith('audio/')) return 'audio';
  if (type === 'application/pdf') return 'pdf';
  if (type.startsWith('text/') || TEXT_APPLICATION_TYPES.has(type)) return 'text';
  return 'none';
}

export interface PreviewSubject {
  mimeType: string;
  originalName: string;
  openMode: 'viewer' | 'downloadOnly';
  /** What the core published the file as. */
  previewKind: CorePreviewKind;
}

/**
 * The core's kind when the MIME type agrees with it, else no preview: a file is never shown
 * as something its type does not say it is.
 */
export function previewModeOf(file: PreviewSubject): PreviewMode {
  if (file.openMode === 'downloadOnly' || isDownloadOnlyName(file.originalName)) return 'downloadOnly';
  const kind = previewKindOfMime(file.mimeType);
  return kind === file.previewKind ? kind : 'none';
}

/** Whether the system's default program may open the file. */
export function mayOpenInViewer(file: Pick<PreviewSubject, 'openMode' | 'originalName'>): boolean {
  return file.openMode !== 'downloadOnly' && !isDownloadOnlyName(file.originalName);
}
