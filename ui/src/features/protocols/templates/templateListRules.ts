import { PROTOCOL_TEMPLATE_TYPES, type ProtocolTemplate, type ProtocolTemplateType } from './protocolTemplatesCommands';

export interface TemplateGroup {
  type: ProtocolTemplateType;
  templates: ProtocolTemplate[];
}

/** One group per type, always all three in their fixed order; templates keep their stored order. */
export function groupTemplatesByType(templates: readonly ProtocolTemplate[]): TemplateGroup[] {
  return PROTOCOL_TEMPLATE_TYPES.map((type) => ({ type, templates: templates.filter((t) => t.templateType === type) }));
}

/** The default template of a type, leaving out the one being edited. */
export function defaultTemplateOf(
  templates: readonly ProtocolTemplate[],
  type: ProtocolTemplateType,
  exceptId?: string,
): ProtocolTemplate | undefined {
  return templates.find((t) => t.templateType === type && t.isDefault && t.id !== exceptId);
}

/** What the form asks before moving a template to another type. */
export interface ChangeTypeQuestion {
  name: string;
  toType: ProtocolTemplateType;
  /** The template that stays the default of the new type, if it has one. */
  existingDefaultName: string | null;
}

/**
 * A default template loses its default status when it moves to another type: ask first.
 * Moving a non-default, or keeping the type, needs no question.
 */
export function changeTypeQuestion(
  editing: ProtocolTemplate | null,
  toType: ProtocolTemplateType,
  name: string,
  templates: readonly ProtocolTemplate[],
): ChangeTypeQuestion | null {
  if (!editing || !editing.isDefault || editing.templateType === toType) return null;
  const existing = defaultTemplateOf(templates, toType, editing.id);
  return { name, toType, existingDefaultName: existing?.name ?? null };
}

/** The duplicate banner names the type when the user moved the template to it. */
export function duplicateNamesType(editing: ProtocolTemplate | null, toType: ProtocolTemplateType): boolean {
  return editing !== null && editing.templateType !== toType;
}
