import { CommandError } from '../core/invoke';
import type { ProtocolTemplate, ProtocolTemplateType } from '../features/protocols/templates/protocolTemplatesCommands';

/**
 * An in-memory template catalogue answering the `protocol_templates.*` template commands for
 * vitest, with the catalogue's rules: names unique per type (trimmed, case-blind), one default
 * per type, a moved default arrives non-default and the oldest template left behind takes over.
 */

type Handler = (args: Record<string, unknown>) => unknown;

const BUILT_IN: Record<ProtocolTemplateType, string> = {
  official: 'Standard Protocol',
  private: 'Session Notes',
  anamnesis: 'Standard Anamnesis',
};

const fold = (name: string) => name.trim().toUpperCase().toLowerCase();

export const refusal = (code: string, kind = 'ValidationFailure', details: Record<string, unknown> = {}) =>
  new CommandError({ kind, code, message: code, expected: kind === 'ValidationFailure' }, details, true);

export function fakeProtocolTemplates(seed: Partial<ProtocolTemplate>[] = []) {
  let next = 1;
  let clock = 1_700_000_000;
  const rows: ProtocolTemplate[] = [];
  /** The next call of a command (or every call, when `always`) fails with this error instead of running. */
  const failures: Record<string, { error: CommandError; always: boolean }> = {};

  function insert(partial: Partial<ProtocolTemplate>): ProtocolTemplate {
    const row: ProtocolTemplate = {
      id: `t${next++}`,
      userId: 'u1',
      name: 'Vorlage',
      templateType: 'official',
      contentJson: '[]',
      isDefault: false,
      createdAt: clock++,
      updatedAt: clock,
      ...partial,
    };
    rows.push(row);
    return row;
  }
  seed.forEach(insert);

  const taken = (name: string, type: ProtocolTemplateType, exceptId?: unknown) =>
    rows.some((r) => r.templateType === type && r.id !== exceptId && fold(r.name) === fold(name));
  const find = (id: unknown) => {
    const row = rows.find((r) => r.id === id);
    if (!row) throw refusal('TEMPLATE_NOT_FOUND', 'NotFoundFailure');
    return row;
  };
  const clearDefaults = (type: ProtocolTemplateType) => rows.forEach((r) => r.templateType === type && (r.isDefault = false));
  const copy = (r: ProtocolTemplate) => ({ ...r });

  const commands: Record<string, Handler> = {
    'protocol_templates.seedDefaults': () => {
      const created = (Object.keys(BUILT_IN) as ProtocolTemplateType[]).filter((type) => !rows.some((r) => r.templateType === type));
      created.forEach((type) => insert({ name: BUILT_IN[type], templateType: type, isDefault: true }));
      return { created };
    },
    'protocol_templates.getAll': () => rows.map(copy),
    'protocol_templates.isNameTaken': (a) => taken(String(a.name), a.templateType as ProtocolTemplateType, a.excludeId),
    'protocol_templates.create': (a) => {
      const type = a.templateType as ProtocolTemplateType;
      if (taken(String(a.name), type)) throw refusal('DUPLICATE_TEMPLATE_NAME');
      if (a.isDefault) clearDefaults(type);
      return copy(insert({ name: String(a.name).trim(), templateType: type, contentJson: String(a.contentJson ?? '[]'), isDefault: !!a.isDefault }));
    },
    'protocol_templates.update': (a) => {
      const row = find(a.id);
      const type = a.templateType as ProtocolTemplateType;
      if (taken(String(a.name), type, row.id)) throw refusal('DUPLICATE_TEMPLATE_NAME');
      const moved = type !== row.templateType;
      const wasDefault = row.isDefault;
      const from = row.templateType;
      Object.assign(row, { name: String(a.name).trim(), templateType: type, contentJson: String(a.contentJson), updatedAt: clock++ });
      if (moved) row.isDefault = false;
      else if (a.isDefault && !wasDefault) {
        clearDefaults(type);
        row.isDefault = true;
      }
      if (moved && wasDefault) {
        const left = rows.filter((r) => r.templateType === from).sort((x, y) => x.createdAt - y.createdAt || x.id.localeCompare(y.id));
        if (left[0]) left[0].isDefault = true;
      }
      return copy(row);
    },
    'protocol_templates.setDefault': (a) => {
      const row = find(a.id);
      clearDefaults(row.templateType);
      row.isDefault = true;
      return copy(row);
    },
    'protocol_templates.delete': (a) => {
      const row = find(a.id);
      rows.splice(rows.indexOf(row), 1);
      return null;
    },
  };

  const handlers: Record<string, Handler> = Object.fromEntries(
    Object.entries(commands).map(([name, run]) => [
      name,
      (args: Record<string, unknown>) => {
        const failure = failures[name];
        if (failure) {
          if (!failure.always) delete failures[name];
          throw failure.error;
        }
        return run(args);
      },
    ]),
  );

  return {
    handlers,
    rows,
    failNext(command: string, error: CommandError) {
      failures[command] = { error, always: false };
    },
    failAlways(command: string, error: CommandError) {
      failures[command] = { error, always: true };
    },
  };
}
