import { invoke } from '../../core/invoke';

export type ContentType = 'anamnesis' | 'session_official_protocol' | 'session_private_protocol';
export type TemplateType = 'official' | 'private' | 'anamnesis';

/** Which content an editor edits: the client's id for an anamnesis, the session's id for its protocols. */
export interface ContentIdentity {
  contentType: ContentType;
  entityId: string;
}

export const identityKey = (identity: ContentIdentity) => `${identity.contentType}:${identity.entityId}`;

export interface EditorContent {
  id: string;
  contentType: ContentType;
  entityId: string;
  content: string;
  selectedTemplate: string | null;
  createdAt: number;
  updatedAt: number;
}

export interface VersionSummary {
  id: string;
  versionNumber: number;
  contentType: ContentType;
  entityId: string;
  versionTrigger: 'session_timeout' | 'screen_switch';
  wordCount: number;
  characterCount: number;
  createdAt: number;
}

export interface ContentSaveAnswer {
  content: EditorContent;
  /** Something the document may not hold was removed; `content` holds what was stored. */
  sanitized: boolean;
  versionCut: VersionSummary | null;
}

export interface CloseAnswer {
  content: EditorContent | null;
  sanitized: boolean;
  versionCut: VersionSummary | null;
}

export interface ProtocolTemplate {
  id: string;
  userId: string;
  name: string;
  templateType: TemplateType;
  contentJson: string;
  isDefault: boolean;
  createdAt: number;
  updatedAt: number;
}

export const getContent = (identity: ContentIdentity) => invoke<EditorContent | null>('protocol_templates.getContent', { ...identity });

/** The autosave: times the editing burst (a version after a long pause) and stores the document. */
export const saveContent = (identity: ContentIdentity, content: string) =>
  invoke<ContentSaveAnswer>('protocol_templates.saveContent', { ...identity, content, edit: true });

/** A template or the empty document written over the content: stored, not counted as an edit. */
export const writeContent = (identity: ContentIdentity, content: string) =>
  invoke<ContentSaveAnswer>('protocol_templates.saveContent', { ...identity, content, edit: false });

/** The editor closes: its pending text (when given) is stored, then a version is cut, in one step. */
export const closeEditor = (identity: ContentIdentity, content?: string) =>
  invoke<CloseAnswer>('protocol_templates.closeEditor', content === undefined ? { ...identity } : { ...identity, content });

export const getTemplatesByType = (templateType: TemplateType) => invoke<ProtocolTemplate[]>('protocol_templates.getByType', { templateType });

export const seedDefaultTemplates = () => invoke<{ created: TemplateType[] }>('protocol_templates.seedDefaults', {});

export interface MedicalHistory {
  id: string;
  profileId: string;
  notes: string | null;
}

export const getMedicalHistory = (profileId: string) => invoke<MedicalHistory | null>('clinical.getMedicalHistory', { profileId });
