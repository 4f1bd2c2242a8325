import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { CommandError } from '../../core/invoke';
import { createLogger } from '../../core/logging/logger';
import * as commands from './serviceTemplatesCommands';
import type { ServiceTemplate, TemplateAdditionalPatch, TemplateForm } from './serviceTemplatesCommands';

const log = createLogger('service-templates');

export type TemplateSaveOutcome = { ok: true; template: ServiceTemplate } | { ok: false; code: string; message: string };

interface ServiceTemplatesState {
  templates: ServiceTemplate[];
  isLoading: boolean;
  loaded: boolean;
  error: string | null;
  loadAll(): Promise<void>;
  createTemplate(form: TemplateForm): Promise<TemplateSaveOutcome>;
  updateTemplate(id: string, form: TemplateForm): Promise<TemplateSaveOutcome>;
  deleteTemplate(id: string): Promise<boolean>;
  setDefault(id: string): Promise<boolean>;
  setMainService(templateId: string, mainServiceId: string, defaultUnits: number): Promise<boolean>;
  removeMainService(templateId: string): Promise<boolean>;
  addAdditionalService(templateId: string, additionalServiceId: string): Promise<boolean>;
  removeAdditionalService(rowId: string): Promise<boolean>;
  updateAdditionalService(rowId: string, patch: TemplateAdditionalPatch): Promise<boolean>;
  /** Puts the services of a template back as they were in `before` (Cancel in the dialog). */
  restoreServices(before: ServiceTemplate): Promise<boolean>;
  clearError(): void;
}

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

function report(what: string, e: unknown): void {
  if (e instanceof CommandError && e.expected) return;
  log.error(what, e);
}

export const useServiceTemplatesStore = create<ServiceTemplatesState>()((set, get) => {
  /** Every change answers the template as stored; defaults may have moved, so those reload all. */
  function put(template: ServiceTemplate) {
    const list = get().templates;
    const known = list.some((t) => t.id === template.id);
    let templates = known ? list.map((t) => (t.id === template.id ? template : t)) : [...list, template];
    if (template.isDefault) templates = templates.map((t) => (t.id === template.id ? t : { ...t, isDefault: false }));
    set({ templates });
  }

  async function attempt(what: string, run: () => Promise<ServiceTemplate | null>): Promise<boolean> {
    try {
      const template = await run();
      if (template) put(template);
      return true;
    } catch (e) {
      report(what, e);
      set({ error: messageOf(e) });
      return false;
    }
  }

  async function save(what: string, run: () => Promise<ServiceTemplate>): Promise<TemplateSaveOutcome> {
    try {
      const template = await run();
      put(template);
      return { ok: true, template };
    } catch (e) {
      report(what, e);
      return { ok: false, code: e instanceof CommandError ? e.code : '', message: messageOf(e) };
    }
  }

  return {
    templates: [],
    isLoading: false,
    loaded: false,
    error: null,

    async loadAll() {
      set({ isLoading: true });
      try {
        set({ templates: await commands.getAllTemplates(), loaded: true, error: null });
      } catch (e) {
        report('Failed to load service templates', e);
        set({ error: messageOf(e) });
      } finally {
        set({ isLoading: false });
      }
    },

    createTemplate: (form) => save('Failed to create service template', () => commands.createTemplate(form)),
    updateTemplate: (id, form) => save('Failed to update service template', () => commands.updateTemplate(id, form)),

    async deleteTemplate(id) {
      const ok = await attempt('Failed to delete service template', async () => {
        await commands.deleteTemplate(id);
        return null;
      });
      if (ok) set({ templates: get().templates.filter((t) => t.id !== id) });
      return ok;
    },

    async setDefault(id) {
      return attempt('Failed to set default template', async () => {
        await commands.setDefaultTemplate(id);
        const template = get().templates.find((t) => t.id === id);
        return template ? { ...template, isDefault: true } : commands.getTemplate(id);
      });
    },

    setMainService: (templateId, mainServiceId, defaultUnits) =>
      attempt('Failed to set the main service', () => commands.setTemplateMainService(templateId, mainServiceId, defaultUnits)),
    removeMainService: (templateId) =>
      attempt('Failed to remove the main service', () => commands.removeTemplateMainService(templateId)),
    addAdditionalService: (templateId, additionalServiceId) =>
      attempt('Failed to add an additional service', () => commands.addTemplateAdditionalService(templateId, additionalServiceId)),
    removeAdditionalService: (rowId) =>
      attempt('Failed to remove an additional service', () => commands.removeTemplateAdditionalService(rowId)),
    updateAdditionalService: (rowId, patch) =>
      attempt('Failed to update an additional service', () => commands.updateTemplateAdditionalService(rowId, patch)),

    async restoreServices(before) {
      const now = get().templates.find((t) => t.id === before.id);
      if (!now) return true;
      const steps: (() => Promise<ServiceTemplate>)[] = [];
      const was = before.mainService;
      const is = now.mainService;
      if (!was && is) steps.push(() => commands.removeTemplateMainService(before.id));
      if (was && (!is || is.mainServiceId !== was.mainServiceId || is.defaultUnits !== was.defaultUnits)) {
        steps.push(() => commands.setTemplateMainService(before.id, was.mainServiceId, was.defaultUnits));
      }
      for (const row of now.additionalServices) {
        const old = before.additionalServices.find((r) => r.id === row.id);
        if (!old) steps.push(() => commands.removeTemplateAdditionalService(row.id));
        else if (old.defaultQuantity !== row.defaultQuantity || old.isSelectedByDefault !== row.isSelectedByDefault) {
          steps.push(() =>
            commands.updateTemplateAdditionalService(row.id, { defaultQuantity: old.defaultQuantity, isSelectedByDefault: old.isSelectedByDefault }),
          );
        }
      }
      for (const old of before.additionalServices) {
        if (now.additionalServices.some((r) => r.id === old.id)) continue;
        steps.push(() => commands.addTemplateAdditionalService(before.id, old.additionalServiceId, old.defaultQuantity, old.isSelectedByDefault));
      }
      for (const step of steps) {
        if (!(await attempt('Failed to restore a template', step))) return false;
      }
      return true;
    },

    clearError() {
      set({ error: null });
    },
  };
});

registerStoreReset(useServiceTemplatesStore, () => ({ templates: [], loaded: false, isLoading: false, error: null }));
