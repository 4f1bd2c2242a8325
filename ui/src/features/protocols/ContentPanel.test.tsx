import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../core/invoke';
import { useFeatureTogglesStore } from '../../core/settings/featureToggles';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import { fakeCore } from '../../test/fakeCore';
import { AnamnesisTab } from './AnamnesisTab';
import type { ContentType } from './contentCommands';
import { ProtocolTab } from './ProtocolTab';

const paragraph = (text: string) => ({ type: 'paragraph', props: {}, content: [{ type: 'text', text, styles: {} }], children: [] });
const doc = (...texts: string[]) => JSON.stringify(texts.map(paragraph));
const texts = (json: unknown) =>
  (JSON.parse(String(json)) as { content?: { text?: string }[] }[]).map((b) => (b.content ?? []).map((r) => r.text ?? '').join(''));

const broken = () => new CommandError({ kind: 'DatabaseFailure', code: 'DATABASE_ERROR', message: 'locked', expected: false });

const row = (contentType: ContentType, entityId: string, content: string) => ({
  id: `c-${contentType}`,
  contentType,
  entityId,
  content,
  selectedTemplate: null,
  createdAt: 1,
  updatedAt: 1,
});

interface Setup {
  stored?: Partial<Record<ContentType, string>>;
  /** Answers of saveContent in turn: an error fails that call. */
  saveFailures?: (Error | null)[];
  closeFailures?: (Error | null)[];
  historyNotes?: string | null;
}

function core({ stored = {}, saveFailures = [], closeFailures = [], historyNotes = null }: Setup = {}) {
  const rows = new Map<ContentType, string>(Object.entries(stored) as [ContentType, string][]);
  const saves = [...saveFailures];
  const closes = [...closeFailures];
  const answer = (args: Record<string, unknown>) => {
    if (typeof args.content === 'string') rows.set(args.contentType as ContentType, args.content);
    const content = rows.has(args.contentType as ContentType) ? row(args.contentType as ContentType, String(args.entityId), rows.get(args.contentType as ContentType)!) : null;
    return { content, sanitized: false, versionCut: null };
  };
  return {
    rows,
    core: fakeCore({
      'protocol_templates.seedDefaults': () => ({ created: [] }),
      'protocol_templates.getByType': (args) => [
        { id: 't1', userId: 'u', name: 'Erstgespräch', templateType: args.templateType, contentJson: doc('Vorlage'), isDefault: true, createdAt: 1, updatedAt: 1 },
      ],
      'protocol_templates.getContent': (args) => {
        const text = rows.get(args.contentType as ContentType);
        return text === undefined ? null : row(args.contentType as ContentType, String(args.entityId), text);
      },
      'protocol_templates.saveContent': (args) => {
        const failure = saves.shift();
        if (failure) throw failure;
        return answer(args);
      },
      'protocol_templates.closeEditor': (args) => {
        const failure = closes.shift();
        if (failure) throw failure;
        return answer(args);
      },
      'clinical.getMedicalHistory': (args) => (historyNotes === null ? null : { id: 'h', profileId: args.profileId, notes: historyNotes }),
    }),
  };
}

const writes = (c: ReturnType<typeof fakeCore>) =>
  c.calls
    .filter((call) => call.command === 'protocol_templates.saveContent' || call.command === 'protocol_templates.closeEditor')
    .map((call) => ({
      command: call.command.replace('protocol_templates.', ''),
      edit: call.args.edit,
      texts: typeof call.args.content === 'string' ? texts(call.args.content) : null,
    }));

// Under fake timers the library's findBy/waitFor never settle: these tests query synchronously.
function appendTemplate() {
  fireEvent.click(screen.getByRole('button', { name: 'Vorlage' }));
  fireEvent.click(screen.getByRole('menuitem', { name: 'Erstgespräch: Unten anfügen' }));
}

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

/** Lets the answers of the in-memory core arrive, without moving the clock. */
async function until(condition: () => boolean) {
  for (let i = 0; i < 100 && !condition(); i++) await advance(0);
  expect(condition()).toBe(true);
}

// Mounting the block editor in jsdom is slow on a loaded machine.
describe('protocol tab', { timeout: 30000 }, () => {
  afterEach(() => vi.useRealTimers());

  it('stores a change 2 s later and shows a lasting notice while a failed save is retried', async () => {
    const { core: c, rows } = core({ saveFailures: [broken(), broken()] });
    render(<ProtocolTab sessionId="s1" />);
    await screen.findByTestId('rte-frame');
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    appendTemplate();
    await advance(1999);
    expect(writes(c)).toEqual([]);
    await advance(1);
    await until(() => screen.queryByRole('alert') !== null);
    expect(screen.getByRole('alert').textContent).toContain('Nicht gespeichert');
    await advance(3000);
    // The second try failed too: the notice is still there.
    expect(screen.getByRole('alert').textContent).toContain('Nicht gespeichert');
    await advance(6000);
    await until(() => screen.queryByRole('alert') === null);
    expect(writes(c)).toEqual([
      { command: 'saveContent', edit: true, texts: ['Vorlage'] },
      { command: 'saveContent', edit: true, texts: ['Vorlage'] },
      { command: 'saveContent', edit: true, texts: ['Vorlage'] },
    ]);
    expect(texts(rows.get('session_official_protocol'))).toEqual(['Vorlage']);
  });

  it.each([
    { action: 'replace', menuItem: 'Erstgespräch', stored: ['Vorlage'] },
    { action: 'empty', menuItem: 'Vorlage leeren', stored: [] },
  ])('$action within 2 s stores and versions the old text first, then writes; the old text never lands after', async ({ menuItem, stored }) => {
    const { core: c, rows } = core({ stored: { session_official_protocol: doc('Alt') } });
    render(<ProtocolTab sessionId="s1" />);
    await screen.findByText('Alt');
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    appendTemplate();
    await advance(500);
    fireEvent.click(screen.getByRole('button', { name: 'Vorlage' }));
    fireEvent.click(screen.getByRole('menuitem', { name: menuItem }));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Bestätigen' }));
    await until(() => writes(c).length === 2);
    await advance(10000);
    expect(writes(c)).toEqual([
      { command: 'closeEditor', edit: undefined, texts: ['Alt', 'Vorlage'] },
      { command: 'saveContent', edit: false, texts: stored },
    ]);
    expect(texts(rows.get('session_official_protocol'))).toEqual(stored);
  });

  it.each([
    { leave: 'closing the tab', act: (view: ReturnType<typeof render>) => view.unmount() },
    { leave: 'switching to the private notes', act: () => fireEvent.click(screen.getByRole('button', { name: 'Privates Protokoll' })) },
  ])('$leave within 2 s stores the text and cuts its version in one step', async ({ act: leave }) => {
    const { core: c, rows } = core();
    const view = render(<ProtocolTab sessionId="s1" />);
    await screen.findByTestId('rte-frame');
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    appendTemplate();
    await advance(500);
    leave(view);
    await until(() => writes(c).length === 1);
    await advance(10000);
    expect(writes(c)).toEqual([{ command: 'closeEditor', edit: undefined, texts: ['Vorlage'] }]);
    expect(c.calls.find((call) => call.command === 'protocol_templates.closeEditor')!.args.contentType).toBe('session_official_protocol');
    expect(texts(rows.get('session_official_protocol'))).toEqual(['Vorlage']);
  });

  it('does not write over the text when storing the old text fails; the editor keeps it', async () => {
    const { core: c } = core({ stored: { session_official_protocol: doc('Alt') }, closeFailures: [broken()] });
    render(<ProtocolTab sessionId="s1" />);
    await screen.findByText('Alt');
    fireEvent.click(screen.getByRole('button', { name: 'Vorlage' }));
    fireEvent.click(await screen.findByRole('menuitem', { name: 'Vorlage leeren' }));
    fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: 'Bestätigen' }));
    await waitFor(() => expect(useSnackbarStore.getState().items.map((i) => i.kind)).toContain('error'));
    expect(writes(c).filter((w) => w.command === 'saveContent')).toEqual([]);
    expect(screen.getByText('Alt')).toBeTruthy();
  });

  it.each([
    { switchOn: true, storedPrivate: false, shown: true },
    { switchOn: false, storedPrivate: true, shown: true },
    { switchOn: false, storedPrivate: false, shown: false },
  ])('private button with the switch $switchOn and stored notes $storedPrivate: shown $shown', async ({ switchOn, storedPrivate, shown }) => {
    useFeatureTogglesStore.setState({ privateProtocolEnabled: switchOn });
    core({ stored: storedPrivate ? { session_private_protocol: doc('Privat') } : {} });
    render(<ProtocolTab sessionId="s1" />);
    await screen.findByTestId('rte-frame');
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Privates Protokoll' }) !== null).toBe(shown));
    if (shown) {
      fireEvent.click(screen.getByRole('button', { name: 'Privates Protokoll' }));
      if (storedPrivate) expect(await screen.findByText('Privat')).toBeTruthy();
    }
  });
});

describe('anamnesis tab', { timeout: 30000 }, () => {
  it('starts from the medical-history notes: one paragraph, one run, both lines unchanged, and stores it', async () => {
    const { core: c, rows } = core({ historyNotes: 'Erste Zeile\nZweite Zeile' });
    render(<AnamnesisTab profileId="p1" />);
    await screen.findByTestId('rte-frame');
    await waitFor(() => expect(rows.get('anamnesis')).toBeDefined());
    const stored = JSON.parse(rows.get('anamnesis')!) as { type: string; content: { text: string }[] }[];
    expect(stored).toHaveLength(1);
    expect(stored[0]!.type).toBe('paragraph');
    expect(stored[0]!.content.map((r) => r.text)).toEqual(['Erste Zeile\nZweite Zeile']);
    expect(writes(c)).toEqual([{ command: 'saveContent', edit: false, texts: ['Erste Zeile\nZweite Zeile'] }]);
  });

  it('opens empty and stores nothing when the notes are blank', async () => {
    const { core: c, rows } = core({ historyNotes: '  \n ' });
    render(<AnamnesisTab profileId="p1" />);
    await screen.findByTestId('rte-frame');
    expect(rows.has('anamnesis')).toBe(false);
    expect(writes(c)).toEqual([]);
  });
});
