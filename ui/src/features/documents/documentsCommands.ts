import { invoke, subscribe } from '../../core/invoke';

export type FileEntityType = 'profile' | 'session' | 'accElement';
export type FileCategory = 'image' | 'video' | 'audio' | 'document' | 'invoice' | 'other';
export type CorePreviewKind = 'image' | 'video' | 'audio' | 'pdf' | 'text' | 'none';

/** Whose files: a client, a session or an account element. */
export interface FileOwner {
  entityType: FileEntityType;
  entityId: string;
}

export interface StoredFile {
  id: string;
  entityType: FileEntityType;
  entityId: string;
  category: FileCategory;
  displayName: string;
  /** The name the file had when it was added. */
  originalName: string;
  mimeType: string;
  /** Bytes of the unencrypted content. */
  size: number;
  createdAt: number;
  updatedAt: number;
  customData: Record<string, unknown> | null;
  previewKind: CorePreviewKind;
  /** Programs, scripts and launchers are never handed to a default program. */
  openMode: 'viewer' | 'downloadOnly';
}

export interface UploadOutcome {
  status: 'uploaded' | 'cancelled';
  files: StoredFile[];
}

/** A decrypted copy the page may read for a few minutes under `address` (relative to the page). */
export interface PreviewLink {
  address: string | null;
  token: string;
  previewKind: CorePreviewKind;
  mimeType: string;
  size: number;
  expiresAt: number;
}

export const getFiles = (owner: FileOwner) => invoke<StoredFile[]>('documents.getByEntity', { ...owner });
export const getFile = (id: string) => invoke<StoredFile | null>('documents.getById', { id });
/** The core shows the system's file picker; the page never sends paths or bytes. */
export const uploadFiles = (owner: FileOwner) => invoke<UploadOutcome>('documents.upload', { ...owner });
export const updateCategory = (id: string, category: FileCategory) => invoke<StoredFile>('documents.updateCategory', { id, category });
export const deleteFile = (id: string) => invoke<null>('documents.delete', { id });
export const openPreview = (id: string) => invoke<PreviewLink>('documents.openPreview', { id });
export const closePreview = (token: string) => invoke<null>('documents.closePreview', { token });
export const openInViewer = (id: string) => invoke<{ status: 'opened' }>('documents.openInViewer', { id });
export const saveFileAs = (id: string) => invoke<{ status: 'saved' | 'cancelled' }>('documents.saveAs', { id });

function isOwnerPayload(payload: unknown): payload is FileOwner {
  if (typeof payload !== 'object' || payload === null) return false;
  const { entityType, entityId } = payload as Record<string, unknown>;
  return typeof entityType === 'string' && typeof entityId === 'string';
}

/** Calls `handler` whenever the core says this owner's files changed, until the returned function runs. */
export function onFilesChanged(owner: FileOwner, handler: () => void): () => void {
  return subscribe((event) => {
    if (event.type !== 'files.changed' || !isOwnerPayload(event.payload)) return;
    if (event.payload.entityType === owner.entityType && event.payload.entityId === owner.entityId) handler();
  });
}
