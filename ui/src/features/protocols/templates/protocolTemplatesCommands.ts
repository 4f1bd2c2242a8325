import { invoke } from '../../../core/invoke';
import type { ProtocolTemplate, TemplateType } from '../contentCommands';

/** Which text a template starts: the official protocol, private session notes or the anamnesis. */
export type ProtocolTemplateType = TemplateType;
export type { ProtocolTemplate };

/** The types in the order the settings list shows them. */
export const PROTOCOL_TEMPLATE_TYPES: readonly ProtocolTemplateType[] = ['official', 'private', 'anamnesis'];

export interface ProtocolTemplateDraft {
  name: string;
  templateType: ProtocolTemplateType;
  contentJson: string;
}

/** The failure code of a name another template of the same type already has. */
export const DUPLICATE_TEMPLATE_NAME = 'DUPLICATE_TEMPLATE_NAME';

export function getAllProtocolTemplates(): Promise<ProtocolTemplate[]> {
  return invoke('protocol_templates.getAll', {});
}

export function getProtocolTemplatesByType(templateType: ProtocolTemplateType): Promise<ProtocolTemplate[]> {
  return invoke('protocol_templates.getByType', { templateType });
}

/** Creates the built-in template of every type that has none; callers during a run share it. */
export { seedDefaultTemplates as seedDefaultProtocolTemplates } from '../contentCommands';

/** Whether another template of the type has this name, by the same rule the writes use. */
export function isProtocolTemplateNameTaken(name: string, templateType: ProtocolTemplateType, excludeId?: string): Promise<boolean> {
  return invoke('protocol_templates.isNameTaken', excludeId ? { name, templateType, excludeId } : { name, templateType });
}

export function createProtocolTemplate(draft: ProtocolTemplateDraft): Promise<ProtocolTemplate> {
  return invoke('protocol_templates.create', { ...draft, isDefault: false });
}

/** Answers the template as stored: the core decides which template is its type's default. */
export function updateProtocolTemplate(id: string, draft: ProtocolTemplateDraft, isDefault: boolean): Promise<ProtocolTemplate> {
  return invoke('protocol_templates.update', { id, ...draft, isDefault });
}

export function setDefaultProtocolTemplate(id: string): Promise<ProtocolTemplate> {
  return invoke('protocol_templates.setDefault', { id });
}

export function deleteProtocolTemplate(id: string): Promise<null> {
  return invoke('protocol_templates.delete', { id });
}
