import { invoke } from '../../../core/invoke';

/** The three rich texts that keep a history. */
export type VersionedContentType = 'anamnesis' | 'session_official_protocol' | 'session_private_protocol';

/** One text: its kind and its owner (the client's id for the anamnesis, the session's id for protocols). */
export interface VersionedContent {
  contentType: VersionedContentType;
  entityId: string;
}

/** `session_timeout`: cut when writing resumed after a pause; `screen_switch`: cut when the editor closed. */
export type VersionTrigger = 'session_timeout' | 'screen_switch';

export interface VersionSummary {
  id: string;
  versionNumber: number;
  contentType: VersionedContentType;
  entityId: string;
  versionTrigger: VersionTrigger;
  wordCount: number;
  characterCount: number;
  createdAt: number;
}

export interface ContentVersion extends VersionSummary {
  /** The block document as JSON text, as it was stored when the version was cut. */
  content: string;
}

/** The text's versions, newest first, without their contents. */
export function getContentVersions(identity: VersionedContent): Promise<VersionSummary[]> {
  return invoke('protocol_templates.getVersions', { contentType: identity.contentType, entityId: identity.entityId });
}

export function getContentVersion(id: string): Promise<ContentVersion | null> {
  return invoke('protocol_templates.getVersion', { id });
}
