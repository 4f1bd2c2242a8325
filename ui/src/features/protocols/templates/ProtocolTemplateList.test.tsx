import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { applyAuth, renderRoutes, signedIn } from '../../../test/app';
import { fakeProtocolTemplates, refusal } from '../../../test/fakeProtocolTemplates';
import type { ProtocolTemplate } from './protocolTemplatesCommands';

function openPage(seed: Partial<ProtocolTemplate>[] = []) {
  applyAuth(signedIn());
  const catalogue = fakeProtocolTemplates(seed);
  const view = renderRoutes('/settings/protocols', catalogue.handlers);
  return { ...view, catalogue, user: userEvent.setup() };
}

const group = (label: string) => screen.getByRole('region', { name: label });

/** The row of a template by its shown name. */
function row(name: string): HTMLElement {
  const item = screen.getAllByRole('listitem').find((li) => within(li).queryByText(name, { exact: true }));
  if (!item) throw new Error(`no row ${name}`);
  return item;
}

const isDefault = (name: string) => within(row(name)).queryByRole('img', { name: 'Standardvorlage' }) !== null;

async function loaded() {
  await screen.findByRole('region', { name: 'Offiziell' });
}

// Forms and the dialog mount the block editor, which is slow in jsdom on a busy machine.
describe('Settings → Protocols, template list', { timeout: 30_000 }, () => {
  // The form loads the editor on first use; loading it once here keeps the tests about the list.
  beforeAll(async () => {
    await import('../editor/RichTextEditor');
  }, 60_000);

  it('seeds the missing built-in templates, then shows the three groups in order with their tags and stars', async () => {
    const { core } = openPage([{ name: 'Erstgespräch', templateType: 'official', isDefault: true }, { name: 'Verlauf', templateType: 'official' }]);
    await loaded();
    const order = core.calls.map((c) => c.command);
    expect(order.indexOf('protocol_templates.seedDefaults')).toBeGreaterThan(-1);
    expect(order.indexOf('protocol_templates.seedDefaults')).toBeLessThan(order.indexOf('protocol_templates.getAll'));
    const groups = screen.getAllByRole('heading', { level: 3 }).map((h) => h.textContent);
    expect(groups).toEqual(['Offiziell', 'Privat', 'Anamnese']);
    expect(within(group('Offiziell')).getByText('Sitzungen')).toBeTruthy();
    expect(within(group('Privat')).getByText('Sitzungen')).toBeTruthy();
    expect(within(group('Anamnese')).getByText('Profil')).toBeTruthy();
    // Official had templates, so only the other two types got their built-in default.
    expect(within(group('Offiziell')).queryByText('Standard Protocol')).toBeNull();
    expect(within(group('Privat')).getByText('Session Notes')).toBeTruthy();
    expect(within(group('Anamnese')).getByText('Standard Anamnesis')).toBeTruthy();
    // A filled star marks the default; only the others offer "set as default".
    expect(isDefault('Erstgespräch')).toBe(true);
    expect(within(row('Erstgespräch')).queryByRole('button', { name: /Als Standard festlegen/ })).toBeNull();
    expect(isDefault('Verlauf')).toBe(false);
    expect(within(row('Verlauf')).getByRole('button', { name: 'Als Standard festlegen: Verlauf' })).toBeTruthy();
  });

  it('a failed seeding still shows the list; an empty group says so', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    applyAuth(signedIn());
    const catalogue = fakeProtocolTemplates();
    catalogue.failAlways('protocol_templates.seedDefaults', refusal('DATABASE_ERROR', 'DatabaseFailure'));
    renderRoutes('/settings/protocols', catalogue.handlers);
    await loaded();
    for (const label of ['Offiziell', 'Privat', 'Anamnese']) expect(within(group(label)).getByText('Noch keine Vorlagen')).toBeTruthy();
  });

  it('the star makes a template its type’s only default', async () => {
    const { core, user } = openPage([
      { name: 'Erstgespräch', templateType: 'official', isDefault: true },
      { name: 'Verlauf', templateType: 'official' },
      { name: 'Notizen', templateType: 'private', isDefault: true },
    ]);
    await loaded();
    await user.click(within(row('Verlauf')).getByRole('button', { name: 'Als Standard festlegen: Verlauf' }));
    await waitFor(() => expect(isDefault('Verlauf')).toBe(true));
    expect(isDefault('Erstgespräch')).toBe(false);
    expect(isDefault('Notizen')).toBe(true);
    expect(core.calls.find((c) => c.command === 'protocol_templates.setDefault')?.args).toEqual({ id: 't2' });
  });

  it('creates a template with the trimmed name as a non-default and closes the form', async () => {
    const { core, user, catalogue } = openPage([{ name: 'Erstgespräch', templateType: 'official', isDefault: true }]);
    await loaded();
    await user.click(screen.getByRole('button', { name: 'Neue Vorlage' }));
    const form = screen.getByRole('form', { name: 'Neue Vorlage' });
    expect(document.activeElement).toBe(within(form).getByLabelText('Name'));
    // No second "New Template" button while the form is open.
    expect(screen.getAllByRole('button', { name: 'Neue Vorlage' })).toHaveLength(1);
    await user.type(within(form).getByLabelText('Name'), '  Krisenintervention  ');
    await user.click(within(form).getByRole('radio', { name: 'Privat' }));
    await user.click(within(form).getByRole('button', { name: 'Neue Vorlage' }));
    await waitFor(() => expect(screen.queryByRole('form')).toBeNull());
    expect(core.calls.find((c) => c.command === 'protocol_templates.create')?.args).toEqual({
      name: 'Krisenintervention',
      templateType: 'private',
      contentJson: '[]',
      isDefault: false,
    });
    expect(within(group('Privat')).getByText('Krisenintervention')).toBeTruthy();
    expect(catalogue.rows.find((r) => r.name === 'Krisenintervention')?.isDefault).toBe(false);
    expect(document.activeElement).not.toBe(document.body);
  });

  it('a blank name is marked at the field and nothing is sent', async () => {
    const { core, user } = openPage();
    await loaded();
    await user.click(screen.getByRole('button', { name: 'Neue Vorlage' }));
    const form = screen.getByRole('form', { name: 'Neue Vorlage' });
    await user.type(within(form).getByLabelText('Name'), '   ');
    await user.click(within(form).getByRole('button', { name: 'Neue Vorlage' }));
    expect(within(form).getByText('Dieses Feld ist erforderlich.')).toBeTruthy();
    expect(document.activeElement).toBe(within(form).getByLabelText('Name'));
    expect(core.count('protocol_templates.isNameTaken')).toBe(0);
    expect(core.count('protocol_templates.create')).toBe(0);
  });

  it.each([
    ['a new template, same type', null, '  erstgespräch ', 'Offiziell', 'Eine Vorlage mit diesem Namen gibt es bereits.'],
    ['an edited template, same type', 'Verlauf', 'ERSTGESPRÄCH', 'Offiziell', 'Eine Vorlage mit diesem Namen gibt es bereits.'],
    ['an edited template moved to another type', 'Verlauf', 'Notizen ', 'Privat', 'Für den Typ „Privat“ gibt es bereits eine Vorlage namens „Notizen“.'],
  ])('a duplicate name (%s) shows the banner, writes nothing and clears on the next change', async (_, edit, name, type, banner) => {
    const { core, user } = openPage([
      { name: 'Erstgespräch', templateType: 'official', isDefault: true },
      { name: 'Verlauf', templateType: 'official' },
      { name: 'Notizen', templateType: 'private', isDefault: true },
    ]);
    await loaded();
    if (edit) await user.click(screen.getByRole('button', { name: `Bearbeiten: ${edit}` }));
    else await user.click(screen.getByRole('button', { name: 'Neue Vorlage' }));
    const form = screen.getByRole('form');
    await user.clear(within(form).getByLabelText('Name'));
    await user.type(within(form).getByLabelText('Name'), name);
    await user.click(within(form).getByRole('radio', { name: type }));
    await user.click(within(form).getByRole('button', { name: edit ? 'Änderungen speichern' : 'Neue Vorlage' }));
    expect((await within(form).findByRole('alert')).textContent).toBe(banner);
    expect(core.count('protocol_templates.create') + core.count('protocol_templates.update')).toBe(0);
    // No type question together with the banner.
    expect(screen.queryByRole('dialog')).toBeNull();
    await user.type(within(form).getByLabelText('Name'), 'x');
    expect(within(form).queryByRole('alert')).toBeNull();
  });

  it.each([
    [
      'the new type has a default',
      'Notizen',
      '„Erstgespräch“ ist die Standardvorlage ihres bisherigen Typs. Wenn Sie den Typ ändern, ist sie nicht mehr Standardvorlage, denn „Notizen“ ist die Standardvorlage für „Privat“.',
    ],
    [
      'the new type has none',
      null,
      '„Erstgespräch“ ist die Standardvorlage ihres bisherigen Typs. Wenn Sie den Typ ändern, ist sie nicht mehr Standardvorlage.',
    ],
  ])('moving the default asks first (%s); cancel writes nothing, confirm moves it', async (_, privateDefault, message) => {
    const seed: Partial<ProtocolTemplate>[] = [
      { name: 'Erstgespräch', templateType: 'official', isDefault: true },
      { name: 'Verlauf', templateType: 'official' },
    ];
    if (privateDefault) seed.push({ name: privateDefault, templateType: 'private', isDefault: true });
    const { core, user } = openPage(seed);
    await loaded();
    if (!privateDefault) {
      // The seeded private default would otherwise be there.
      await within(group('Privat')).findByText('Session Notes');
      await user.click(screen.getByRole('button', { name: 'Löschen: Session Notes' }));
      await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Löschen' }));
      await within(group('Privat')).findByText('Noch keine Vorlagen');
    }
    await user.click(screen.getByRole('button', { name: 'Bearbeiten: Erstgespräch' }));
    const form = screen.getByRole('form', { name: 'Vorlage bearbeiten' });
    await user.click(within(form).getByRole('radio', { name: 'Privat' }));
    await user.click(within(form).getByRole('button', { name: 'Änderungen speichern' }));

    const question = await screen.findByRole('dialog', { name: 'Vorlagentyp ändern?' });
    expect(within(question).getByText(message)).toBeTruthy();
    await user.click(within(question).getByRole('button', { name: 'Abbrechen' }));
    expect(core.count('protocol_templates.update')).toBe(0);
    expect(screen.getByRole('form', { name: 'Vorlage bearbeiten' })).toBeTruthy();

    await user.click(within(form).getByRole('button', { name: 'Änderungen speichern' }));
    await user.click(within(await screen.findByRole('dialog', { name: 'Vorlagentyp ändern?' })).getByRole('button', { name: 'Typ ändern' }));
    await waitFor(() => expect(screen.queryByRole('form')).toBeNull());
    // It arrives without the star; the official type's remaining template takes it.
    expect(within(group('Privat')).getByText('Erstgespräch')).toBeTruthy();
    expect(isDefault('Erstgespräch')).toBe(false);
    expect(isDefault('Verlauf')).toBe(true);
    if (privateDefault) expect(isDefault(privateDefault)).toBe(true);
  });

  it('the form opens the template’s document in the editor and saves it with the new name', async () => {
    const document = JSON.stringify([
      { id: 'h1', type: 'heading', props: { level: 2 }, content: [{ type: 'text', text: 'Anlass', styles: {} }], children: [] },
    ]);
    const { core, user } = openPage([{ name: 'Erstgespräch', templateType: 'official', isDefault: true, contentJson: document }]);
    await loaded();
    await user.click(screen.getByRole('button', { name: 'Bearbeiten: Erstgespräch' }));
    const form = screen.getByRole('form', { name: 'Vorlage bearbeiten' });
    await within(form).findByText('Anlass');
    await user.type(within(form).getByLabelText('Name'), ' (kurz)');
    await user.click(within(form).getByRole('button', { name: 'Änderungen speichern' }));
    await waitFor(() => expect(core.count('protocol_templates.update')).toBe(1));
    const sent = core.calls.find((c) => c.command === 'protocol_templates.update')!.args;
    expect(sent).toMatchObject({ id: 't1', name: 'Erstgespräch (kurz)', templateType: 'official', isDefault: true });
    const blocks = JSON.parse(String(sent.contentJson)) as { type: string; content: { text: string }[] }[];
    expect(blocks.map((b) => [b.type, b.content.map((run) => run.text).join('')])).toContainEqual(['heading', 'Anlass']);
  });

  it('a non-default changes type without a question', async () => {
    const { core, user } = openPage([
      { name: 'Erstgespräch', templateType: 'official', isDefault: true },
      { name: 'Verlauf', templateType: 'official' },
    ]);
    await loaded();
    await user.click(screen.getByRole('button', { name: 'Bearbeiten: Verlauf' }));
    await user.click(screen.getByRole('radio', { name: 'Anamnese' }));
    await user.click(screen.getByRole('button', { name: 'Änderungen speichern' }));
    await waitFor(() => expect(core.count('protocol_templates.update')).toBe(1));
    expect(screen.queryByRole('dialog')).toBeNull();
    await within(group('Anamnese')).findByText('Verlauf');
  });

  it.each([
    ['a name taken meanwhile', refusal('DUPLICATE_TEMPLATE_NAME'), 'Eine Vorlage mit diesem Namen gibt es bereits.'],
    ['a database failure', refusal('DATABASE_ERROR', 'DatabaseFailure'), 'Die Vorlage konnte nicht gespeichert werden. Bitte versuchen Sie es erneut.'],
    [
      'an embedded file too large',
      refusal('MEDIA_TOO_LARGE', 'ValidationFailure', { maxBytes: 2 * 1024 * 1024 }),
      'Eine eingebettete Datei ist größer als 2 MB. Größere Dateien legen Sie bitte bei den Dokumenten ab.',
    ],
  ])('a refused write (%s) keeps the form open with what was entered', async (_, failure, banner) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { user, catalogue } = openPage();
    await loaded();
    catalogue.failNext('protocol_templates.create', failure);
    await user.click(screen.getByRole('button', { name: 'Neue Vorlage' }));
    const form = screen.getByRole('form', { name: 'Neue Vorlage' });
    await user.type(within(form).getByLabelText('Name'), 'Abschluss');
    await user.click(within(form).getByRole('radio', { name: 'Anamnese' }));
    await user.click(within(form).getByRole('button', { name: 'Neue Vorlage' }));
    expect((await within(form).findByRole('alert')).textContent).toBe(banner);
    expect((within(form).getByLabelText('Name') as HTMLInputElement).value).toBe('Abschluss');
    expect((within(form).getByRole('radio', { name: 'Anamnese' }) as HTMLInputElement).checked).toBe(true);
  });

  it('delete asks first; cancel keeps the template, confirm removes it and the focus stays on the page', async () => {
    const { core, user } = openPage([
      { name: 'Erstgespräch', templateType: 'official', isDefault: true },
      { name: 'Verlauf', templateType: 'official' },
    ]);
    await loaded();
    await user.click(screen.getByRole('button', { name: 'Löschen: Verlauf' }));
    let question = screen.getByRole('dialog', { name: 'Löschen' });
    expect(within(question).getByText('Möchten Sie diese Vorlage wirklich löschen?')).toBeTruthy();
    await user.click(within(question).getByRole('button', { name: 'Abbrechen' }));
    expect(core.count('protocol_templates.delete')).toBe(0);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Löschen: Verlauf' }));

    await user.click(screen.getByRole('button', { name: 'Löschen: Verlauf' }));
    question = screen.getByRole('dialog', { name: 'Löschen' });
    await user.click(within(question).getByRole('button', { name: 'Löschen' }));
    await waitFor(() => expect(within(group('Offiziell')).queryByText('Verlauf')).toBeNull());
    expect(core.calls.find((c) => c.command === 'protocol_templates.delete')?.args).toEqual({ id: 't2' });
    expect(document.activeElement).not.toBe(document.body);
  });
});
