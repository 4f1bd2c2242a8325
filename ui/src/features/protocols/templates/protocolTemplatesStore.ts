import { create } from 'zustand';
import { registerStoreReset } from '../../../core/events/appEvents';
import { CommandError } from '../../../core/invoke';
import { createLogger } from '../../../core/logging/logger';
import * as commands from './protocolTemplatesCommands';
import type { ProtocolTemplate, ProtocolTemplateDraft } from './protocolTemplatesCommands';

const log = createLogger('protocol-templates');

export type TemplateSaveOutcome =
  | { ok: true; template: ProtocolTemplate }
  | { ok: false; code: string; message: string; details: Record<string, unknown> };

interface ProtocolTemplatesState {
  templates: ProtocolTemplate[];
  isLoading: boolean;
  loaded: boolean;
  /** The last failure's message and code, or null. */
  error: string | null;
  errorCode: string | null;
  /** Creates the built-in templates a type lacks, then reads all of the user's templates. */
  seedAndLoad(): Promise<void>;
  /** Whether another template of the type has the name, asked the core (its rule is the one that counts). */
  isNameTaken(name: string, type: commands.ProtocolTemplateType, excludeId?: string): Promise<boolean>;
  create(draft: ProtocolTemplateDraft): Promise<TemplateSaveOutcome>;
  update(template: ProtocolTemplate, draft: ProtocolTemplateDraft): Promise<TemplateSaveOutcome>;
  setDefault(id: string): Promise<boolean>;
  remove(id: string): Promise<boolean>;
  clearError(): void;
}

function failureOf(e: unknown): { code: string; message: string; details: Record<string, unknown> } {
  if (e instanceof CommandError) return { code: e.code, message: e.message, details: e.details };
  return { code: '', message: e instanceof Error ? e.message : String(e), details: {} };
}

function report(what: string, e: unknown): void {
  if (e instanceof CommandError && e.expected) return;
  log.error(what, e);
}

// A load that started earlier, or before the user's data went away, never lands.
let generation = 0;

export const useProtocolTemplatesStore = create<ProtocolTemplatesState>()((set, get) => {
  async function reload(): Promise<void> {
    const mine = ++generation;
    set({ isLoading: true });
    try {
      const templates = await commands.getAllProtocolTemplates();
      if (mine === generation) set({ templates, loaded: true, error: null, errorCode: null });
    } catch (e) {
      report('Failed to load protocol templates', e);
      if (mine === generation) set({ error: failureOf(e).message, errorCode: failureOf(e).code });
    } finally {
      if (mine === generation) set({ isLoading: false });
    }
  }

  function failed(what: string, e: unknown): { ok: false; code: string; message: string; details: Record<string, unknown> } {
    report(what, e);
    const failure = failureOf(e);
    set({ error: failure.message, errorCode: failure.code });
    return { ok: false, ...failure };
  }

  return {
    templates: [],
    isLoading: false,
    loaded: false,
    error: null,
    errorCode: null,

    async seedAndLoad() {
      set({ isLoading: true });
      try {
        await commands.seedDefaultProtocolTemplates();
      } catch (e) {
        // The list still shows what exists; the next opening seeds again.
        report('Failed to seed default protocol templates', e);
      }
      await reload();
    },

    async isNameTaken(name, type, excludeId) {
      try {
        return await commands.isProtocolTemplateNameTaken(name, type, excludeId);
      } catch (e) {
        // The write checks again and answers a duplicate with its own code.
        report('Failed to check a protocol template name', e);
        return false;
      }
    },

    async create(draft) {
      try {
        const template = await commands.createProtocolTemplate(draft);
        const others = template.isDefault
          ? get().templates.map((t) => (t.templateType === template.templateType ? { ...t, isDefault: false } : t))
          : get().templates;
        set({ templates: [...others, template], error: null, errorCode: null });
        return { ok: true, template };
      } catch (e) {
        return failed('Failed to create protocol template', e);
      }
    },

    async update(template, draft) {
      try {
        const stored = await commands.updateProtocolTemplate(template.id, draft, template.isDefault);
        set({ templates: get().templates.map((t) => (t.id === stored.id ? stored : t)), error: null, errorCode: null });
        // A move to another type hands the old type's default to another template: the core decided which.
        await reload();
        return { ok: true, template: stored };
      } catch (e) {
        return failed('Failed to update protocol template', e);
      }
    },

    async setDefault(id) {
      if (!get().templates.some((t) => t.id === id)) return false;
      try {
        const stored = await commands.setDefaultProtocolTemplate(id);
        set({
          templates: get().templates.map((t) =>
            t.id === stored.id ? stored : t.templateType === stored.templateType ? { ...t, isDefault: false } : t,
          ),
          error: null,
          errorCode: null,
        });
        return true;
      } catch (e) {
        failed('Failed to set the default protocol template', e);
        return false;
      }
    },

    async remove(id) {
      try {
        await commands.deleteProtocolTemplate(id);
        set({ templates: get().templates.filter((t) => t.id !== id), error: null, errorCode: null });
        return true;
      } catch (e) {
        failed('Failed to delete protocol template', e);
        return false;
      }
    },

    clearError() {
      set({ error: null, errorCode: null });
    },
  };
});

registerStoreReset(useProtocolTemplatesStore, () => {
  generation++;
  return { templates: [], isLoading: false, loaded: false, error: null, errorCode: null };
});
