import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { CommandError } from '../../core/invoke';
import { todayLocalIso } from '../../shared/format/calendarDay';
import { fakeCore } from '../../test/fakeCore';
import type { ClinicalCode, Diagnostic, Medication } from './clinicalCommands';
import { DiagnosesTab } from './DiagnosesTab';
import { useDiagnosesStore } from './diagnosesStore';

const code = (id: string, label: string, extra: Partial<ClinicalCode> = {}): ClinicalCode => ({
  id,
  codeSystemId: id.startsWith('icd11:') ? 's3' : 's1',
  code: id.replace('icd11:', ''),
  label,
  definition: null,
  inclusions: [],
  exclusions: [],
  classKind: 'category',
  parentCode: null,
  codingNote: null,
  ...extra,
});

const F32 = code('F32', 'Depressive Episode');
const F321 = code('F32.1', 'Mittelgradige depressive Episode', {
  inclusions: [{ label: 'Depressive Reaktion', code: null }],
  exclusions: [{ label: 'Bipolare affektive Störung', code: 'F31' }],
});
const ICD11 = code('icd11:6A70', 'Einzelne depressive Episode');

/** A core whose search answers each term when the test says so, to check which answer is shown. */
function core(extra: Parameters<typeof fakeCore>[0] = {}) {
  const pending: { term: string; systems: string[]; answer(codes: ClinicalCode[]): void }[] = [];
  const c = fakeCore({
    'clinical.getDiagnostics': () => [],
    'clinical.getMedications': () => [],
    'clinical.searchCodes': (args) =>
      new Promise((resolve) => pending.push({ term: args.termFilter as string, systems: args.codeSystemIds as string[], answer: resolve })),
    ...extra,
  });
  return { c, pending };
}

const options = () => screen.queryAllByRole('option').map((o) => o.textContent);

describe('diagnoses tab', () => {
  afterEach(() => {
    appEvents.emit('data-reset');
    // The chosen code lists outlive a data reset; each test starts from the default.
    useDiagnosesStore.setState({ codeSystems: ['ICD-10-GM-F'] });
  });

  it('searches as the picker opens and with each letter, shows only the newest answer, and saves the chosen code with today', async () => {
    let created: Record<string, unknown> = {};
    const { c, pending } = core({
      'clinical.createDiagnostic': (args) => {
        created = args;
        return { id: 'd1', profileId: 'p1', doctor: '', contact: '', status: 'active', isSelfDiagnoser: false, notes: null, createdAt: 0, date: 0, clinicalCodeId: 'F32.1', clinicalCode: F321 } satisfies Diagnostic;
      },
    });
    render(<DiagnosesTab profileId="p1" />);
    fireEvent.click(await screen.findByRole('button', { name: 'Diagnose hinzufügen' }));
    const dialog = screen.getByRole('dialog', { name: 'Diagnose hinzufügen' });
    const picker = within(dialog).getByRole('combobox');
    // The dialog puts the focus in the picker, which searches at once without a term.
    expect(document.activeElement).toBe(picker);
    await waitFor(() => expect(pending.map((p) => p.term)).toEqual(['']));
    expect(pending[0]!.systems).toEqual(['ICD-10-GM-F']);

    fireEvent.change(picker, { target: { value: 'F3' } });
    fireEvent.change(picker, { target: { value: 'F32' } });
    await waitFor(() => expect(pending.map((p) => p.term)).toEqual(['', 'F3', 'F32']));
    // The answer for "F32" comes first, the stale one for "F3" after it: it is not shown.
    await act(async () => pending[2]!.answer([F32, F321]));
    await act(async () => pending[1]!.answer([code('F30', 'Manische Episode')]));
    await act(async () => pending[0]!.answer([code('F00', 'Demenz')]));
    expect(options()).toEqual(['F32Depressive Episode', 'F32.1Mittelgradige depressive Episode']);

    // Arrow down and Enter take the second code; its details show.
    fireEvent.keyDown(picker, { key: 'ArrowDown' });
    fireEvent.keyDown(picker, { key: 'Enter' });
    expect(options()).toEqual([]);
    expect(within(dialog).getByText('Depressive Reaktion')).toBeTruthy();
    expect(within(dialog).getByText('Bipolare affektive Störung (F31)')).toBeTruthy();

    fireEvent.click(within(dialog).getByRole('button', { name: 'Speichern' }));
    await waitFor(() => expect(c.count('clinical.createDiagnostic')).toBe(1));
    expect(created).toMatchObject({ profileId: 'p1', clinicalCodeId: 'F32.1', status: 'active', date: todayLocalIso(), isSelfDiagnoser: false, notes: null });
    expect(await screen.findByText('Mittelgradige depressive Episode')).toBeTruthy();
  });

  it('marks the system of each code when several lists are searched, and says when nothing was found', async () => {
    const { pending } = core();
    render(<DiagnosesTab profileId="p1" />);
    fireEvent.click(await screen.findByRole('button', { name: 'Diagnose hinzufügen' }));
    const dialog = screen.getByRole('dialog');
    fireEvent.click(within(dialog).getByLabelText('ICD-11 Kap. 6 und 7'));
    const picker = within(dialog).getByRole('combobox');
    fireEvent.focus(picker);
    fireEvent.change(picker, { target: { value: 'depressiv' } });
    await waitFor(() => expect(pending.at(-1)?.term).toBe('depressiv'));
    expect(pending.at(-1)!.systems).toEqual(['ICD-10-GM-F', 'ICD-11-Mental']);
    await act(async () => pending.at(-1)!.answer([F32, ICD11]));
    expect(options()).toEqual(['F32Depressive EpisodeICD-10', '6A70Einzelne depressive EpisodeICD-11']);

    fireEvent.change(picker, { target: { value: 'xyz' } });
    await waitFor(() => expect(pending.at(-1)?.term).toBe('xyz'));
    await act(async () => pending.at(-1)!.answer([]));
    expect(within(dialog).getByText('Keine Codes gefunden.')).toBeTruthy();
  });

  it('refuses to save without a code and sends the user back to the picker', async () => {
    const { c } = core();
    render(<DiagnosesTab profileId="p1" />);
    fireEvent.click(await screen.findByRole('button', { name: 'Diagnose hinzufügen' }));
    const dialog = screen.getByRole('dialog');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Speichern' }));
    expect(within(dialog).getByRole('alert').textContent).toBe('Bitte wählen Sie einen Diagnosecode aus.');
    expect(document.activeElement).toBe(within(dialog).getByRole('combobox'));
    expect(c.count('clinical.createDiagnostic')).toBe(0);
  });

  it('shows a refused duplicate medication at its name field and keeps the dialog open', async () => {
    const existing: Medication = {
      id: 'm1',
      profileId: 'p1',
      name: 'Sertralin',
      prescriber: '',
      contact: '',
      date: 0,
      notes: null,
      isSelfDiagnoser: false,
      isActive: true,
      createdAt: 0,
    };
    const { c } = core({
      'clinical.getMedications': () => [existing],
      'clinical.createMedication': () => {
        throw new CommandError({ kind: 'ValidationFailure', code: 'MEDICATION_EXISTS', message: 'Medication with same name and prescriber already exists', expected: true });
      },
    });
    render(<DiagnosesTab profileId="p1" />);
    await screen.findByText('Sertralin');
    fireEvent.click(screen.getByRole('button', { name: 'Medikament hinzufügen' }));
    const dialog = screen.getByRole('dialog', { name: 'Medikament hinzufügen' });
    const name = within(dialog).getByLabelText('Medikament') as HTMLInputElement;
    fireEvent.change(name, { target: { value: ' sertralin ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Speichern' }));
    await waitFor(() => expect(name.getAttribute('aria-invalid')).toBe('true'));
    expect(c.calls.find((x) => x.command === 'clinical.createMedication')?.args).toMatchObject({ name: 'sertralin', prescriber: '', date: todayLocalIso() });
    const error = document.getElementById(name.getAttribute('aria-describedby')!);
    expect(error?.textContent).toBe('Dieses Medikament ist mit derselben verschreibenden Person bereits eingetragen.');
    expect(document.activeElement).toBe(name);
    // Typing again clears the refusal; the list still has the one medication.
    fireEvent.change(name, { target: { value: 'Escitalopram' } });
    expect(name.getAttribute('aria-invalid')).toBeNull();
    expect(screen.getAllByText('Sertralin')).toHaveLength(1);
  });
});
