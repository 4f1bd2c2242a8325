import { invoke } from '../../../core/invoke';
import type { ContentIdentity, VersionSummary } from '../contentCommands';

/** One text: its kind and its owner (the client's id for the anamnesis, the session's id for protocols). */
export type VersionedContent = ContentIdentity;
export type { VersionSummary };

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
