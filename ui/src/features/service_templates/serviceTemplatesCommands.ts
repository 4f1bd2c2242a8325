import { invoke } from '../../core/invoke';

export interface TemplateMainService {
  id: string;
  mainServiceId: string;
  defaultUnits: number;
}

export interface TemplateAdditionalService {
  id: string;
  additionalServiceId: string;
  defaultQuantity: number;
  isSelectedByDefault: boolean;
  displayOrder: number;
}

export interface ServiceTemplate {
  id: string;
  userId: string;
  name: string;
  description: string | null;
  isDefault: boolean;
  createdAt: number;
  updatedAt: number;
  mainService: TemplateMainService | null;
  additionalServices: TemplateAdditionalService[];
}

export interface TemplateForm {
  name: string;
  description: string;
  isDefault: boolean;
}

export function getAllTemplates(): Promise<ServiceTemplate[]> {
  return invoke('service_templates.getAll', {});
}

export function getTemplate(id: string): Promise<ServiceTemplate> {
  return invoke('service_templates.getById', { id });
}

export function createTemplate(form: TemplateForm): Promise<ServiceTemplate> {
  return invoke('service_templates.create', { ...form });
}

export function updateTemplate(id: string, form: TemplateForm): Promise<ServiceTemplate> {
  return invoke('service_templates.update', { id, ...form });
}

export function deleteTemplate(id: string): Promise<null> {
  return invoke('service_templates.delete', { id });
}

export function setDefaultTemplate(id: string): Promise<null> {
  return invoke('service_templates.setDefault', { id });
}

export function setTemplateMainService(templateId: string, mainServiceId: string, defaultUnits: number): Promise<ServiceTemplate> {
  return invoke('service_templates.setMainService', { templateId, mainServiceId, defaultUnits });
}

export function removeTemplateMainService(templateId: string): Promise<ServiceTemplate> {
  return invoke('service_templates.removeMainService', { templateId });
}

export function addTemplateAdditionalService(
  templateId: string,
  additionalServiceId: string,
  defaultQuantity = 1,
  isSelectedByDefault = true,
): Promise<ServiceTemplate> {
  return invoke('service_templates.addAdditionalService', { templateId, additionalServiceId, defaultQuantity, isSelectedByDefault });
}

export function removeTemplateAdditionalService(id: string): Promise<ServiceTemplate> {
  return invoke('service_templates.removeAdditionalService', { id });
}

export interface TemplateAdditionalPatch {
  defaultQuantity?: number;
  isSelectedByDefault?: boolean;
  displayOrder?: number;
}

export function updateTemplateAdditionalService(id: string, patch: TemplateAdditionalPatch): Promise<ServiceTemplate> {
  return invoke('service_templates.updateAdditionalService', { id, ...patch });
}
