import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { flushPendingSaves } from '../../core/events/pendingSaves';
import { CommandError } from '../../core/invoke';
import { Toaster } from '../../shared/toasts/Toaster';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import { fakeCore } from '../../test/fakeCore';
import { AUTOSAVE_DELAY_MS } from './personalDataAutosave';
import { PersonalDataForm } from './PersonalDataForm';
import type { Profile } from './profileCommands';
import { useProfileDetailStore } from './profileDetailStore';
import { testProfile } from './profileTestData';

/** Code names another client holds already. */
const TAKEN = new Set(['JüMü']);

/** A core that answers updates like the real one would, for the fields the tests use. */
function core(start: Profile) {
  let stored = start;
  return fakeCore({
    'profiles.updateProfile': (args) => {
      const { id: _id, regenerateCodeName, ...change } = args;
      stored = { ...stored, ...change } as Profile;
      if (regenerateCodeName) stored = { ...stored, codeName: `${stored.firstName.slice(0, 2)}${stored.lastName.slice(0, 2)}2` };
      const codeNameAdjusted = typeof change.codeName === 'string' && TAKEN.has(change.codeName.trim());
      if (codeNameAdjusted) stored = { ...stored, codeName: `${(change.codeName as string).trim()}2` };
      return { ...stored, codeNameAdjusted };
    },
    'profiles.getAllProfiles': () => ({ items: [], filter: {}, sortIsDefault: true, showIsDefault: true }),
  });
}

const updates = (c: ReturnType<typeof fakeCore>) => c.calls.filter((call) => call.command === 'profiles.updateProfile').map((call) => call.args);
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });

describe('personal data form', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    useProfileDetailStore.setState({ profileId: 'p-anna', profile: testProfile(), status: 'ready' });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('saves several fields edited within 700 ms once, with the newest value of each', async () => {
    const c = core(testProfile());
    render(<PersonalDataForm profile={testProfile()} />);
    type('Telefonnummer', '0664');
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS - 100);
    type('E-Mail', 'anna@example.at');
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS - 100);
    type('Telefonnummer', '0664 1234');
    type('Notizen', 'Erstgespräch');
    expect(updates(c)).toEqual([]);
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(updates(c)).toEqual([{ id: 'p-anna', phoneNumber: '0664 1234', email: 'anna@example.at', notes: 'Erstgespräch' }]);
    type('Ort', 'Wien');
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(updates(c)).toHaveLength(2);
    expect(updates(c)[1]).toEqual({ id: 'p-anna', addressLine3: 'Wien' });
  });

  it.each([
    // [what was typed, in order; the update sent; the code name shown after]
    [[['Vorname', 'Maria']], { firstName: 'Maria', regenerateCodeName: true }, 'MaBe2'],
    [[['Kürzel', 'Handmade'], ['Vorname', 'Maria']], { firstName: 'Maria', codeName: 'Handmade' }, 'Handmade'],
    [[['Vorname', 'Maria'], ['Kürzel', 'Handmade']], { firstName: 'Maria', codeName: 'Handmade' }, 'Handmade'],
    [[['Kürzel', '  Handmade '], ['Nachname', 'Huber']], { lastName: 'Huber', codeName: '  Handmade ' }, '  Handmade '],
  ] as const)('a name change leaves the code name to the core and keeps a typed one: %j', async (typed, sent, shown) => {
    const c = core(testProfile());
    render(<PersonalDataForm profile={testProfile()} />);
    for (const [label, value] of typed) type(label, value);
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(updates(c)).toEqual([{ id: 'p-anna', ...sent }]);
    expect(field('Kürzel').value).toBe(shown);
  });

  it('shows the code name the core stored when the typed one was taken, and says why', async () => {
    const codeNameNotice = () => document.getElementById('profile-codeName-note');
    const c = core(testProfile());
    render(<PersonalDataForm profile={testProfile()} />);
    type('Kürzel', 'JüMü');
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(updates(c)).toEqual([{ id: 'p-anna', codeName: 'JüMü' }]);
    expect(field('Kürzel').value).toBe('JüMü2');
    expect(useProfileDetailStore.getState().profile?.codeName).toBe('JüMü2');
    expect(codeNameNotice()?.textContent).toBe('Das Kürzel „JüMü“ ist bereits vergeben; gespeichert wurde „JüMü2“.');
    expect(codeNameNotice()?.getAttribute('role')).toBe('status');
    expect(field('Kürzel').getAttribute('aria-describedby')).toBe(codeNameNotice()?.id);

    // Another field's save leaves the notice; typing a new code name takes it away.
    type('Ort', 'Wien');
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(codeNameNotice()).not.toBeNull();
    type('Kürzel', 'JüMü7');
    expect(codeNameNotice()).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(field('Kürzel').value).toBe('JüMü7');
    expect(codeNameNotice()).toBeNull();
  });

  it('keeps what is typed meanwhile when an older save answers', async () => {
    const c = core(testProfile());
    render(<PersonalDataForm profile={testProfile()} />);
    type('Kürzel', 'JüMü');
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS - 1);
    // The save goes out with "JüMü"; "JüMüX" is typed before its answer is applied.
    await act(async () => {
      vi.advanceTimersByTime(1);
      type('Kürzel', 'JüMüX');
      await Promise.resolve();
    });
    expect(updates(c)[0]).toEqual({ id: 'p-anna', codeName: 'JüMü' });
    expect(field('Kürzel').value).toBe('JüMüX');
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(updates(c)[1]).toEqual({ id: 'p-anna', codeName: 'JüMüX' });
    expect(field('Kürzel').value).toBe('JüMüX');
  });

  it('never saves a blank required field and shows it as required; leaving it restores the stored value', async () => {
    const c = core(testProfile());
    render(<PersonalDataForm profile={testProfile()} />);
    type('Nachname', '   ');
    type('E-Mail', 'a@b.at');
    expect(screen.getByText('Dieses Feld ist erforderlich.')).toBeTruthy();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS);
    expect(updates(c)).toEqual([{ id: 'p-anna', email: 'a@b.at', regenerateCodeName: true }]);
    fireEvent.blur(field('Nachname'));
    expect(field('Nachname').value).toBe('Berger');
  });

  it.each([
    ['switching to another profile', 'switch'],
    ['logout or closing the window', 'flush'],
  ])('writes a pending change at once on %s', async (_what, trigger) => {
    const c = core(testProfile());
    const view = render(<PersonalDataForm key="p-anna" profile={testProfile()} />);
    type('SV-Nummer', '1234 010180');
    await act(async () => {
      if (trigger === 'switch') {
        const other = testProfile({ id: 'p-otto', firstName: 'Otto', codeName: 'OtBe' });
        view.rerender(<PersonalDataForm key="p-otto" profile={other} />);
      } else {
        await flushPendingSaves();
      }
      await Promise.resolve();
    });
    expect(updates(c)).toEqual([{ id: 'p-anna', insuranceNumber: '1234 010180' }]);
    // Nothing is left to save later.
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS * 2);
    expect(updates(c)).toHaveLength(1);
  });

  it('after a data reset a pending change never goes out: the data it belongs to is gone', async () => {
    const c = core(testProfile());
    render(<PersonalDataForm profile={testProfile()} />);
    type('SV-Nummer', '1234 010180');
    act(() => appEvents.emit('data-reset'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS * 2);
    expect(updates(c)).toEqual([]);
  });

  it('removing an optional field saves at once and clears its value, even one typed a moment ago', async () => {
    const profile = testProfile({ orderedFields: { personal: ['company'], invoice: [] }, company: 'Firma' });
    const c = core(profile);
    render(<PersonalDataForm profile={profile} />);
    type('Firma', 'Neue Firma');
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Feld Firma entfernen' }));
      await Promise.resolve();
    });
    expect(updates(c)).toEqual([{ id: 'p-anna', company: null, orderedFields: { personal: [], invoice: [] } }]);
    expect(screen.queryByLabelText('Firma')).toBeNull();
  });

  it('adds a custom field by name from the field menu; a blank name is refused', async () => {
    const c = core(testProfile());
    render(<PersonalDataForm profile={testProfile()} />);
    fireEvent.click(screen.getByRole('button', { name: '+ Feld hinzufügen' }));
    fireEvent.click(screen.getByRole('button', { name: '+ Eigenes Feld anlegen' }));
    const name = screen.getByRole('textbox', { name: 'Eigenes Feld anlegen' });
    fireEvent.keyDown(name, { key: 'Enter' });
    expect(updates(c)).toEqual([]);
    fireEvent.change(name, { target: { value: '  Schule  ' } });
    await act(async () => {
      fireEvent.keyDown(name, { key: 'Enter' });
      await Promise.resolve();
    });
    const saved = updates(c)[0] as { customFields: { key: string; label: string; value: string }[] };
    expect(saved.customFields).toHaveLength(1);
    expect(saved.customFields[0]).toMatchObject({ label: 'Schule', value: '' });
    expect(saved.customFields[0]!.key).toMatch(/^custom_\d+$/);
    expect(screen.getByLabelText('Schule')).toBeTruthy();
  });

  it('a removed field can be brought back with its content from the notice; the focus waits on the field menu', async () => {
    useSnackbarStore.getState().clear();
    const profile = testProfile({ orderedFields: { personal: ['healthInsurance'], invoice: [] }, healthInsurance: 'ÖGK' });
    const c = core(profile);
    render(
      <>
        <PersonalDataForm profile={profile} />
        <Toaster />
      </>,
    );
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Feld Krankenversicherung entfernen' }));
      await Promise.resolve();
    });
    expect(screen.queryByLabelText('Krankenversicherung')).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: '+ Feld hinzufügen' }));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Rückgängig' }));
      await Promise.resolve();
    });
    expect(field('Krankenversicherung').value).toBe('ÖGK');
    expect(document.activeElement).toBe(field('Krankenversicherung'));
    expect(updates(c).at(-1)).toEqual({ id: 'p-anna', orderedFields: { personal: ['healthInsurance'], invoice: [] }, healthInsurance: 'ÖGK' });
  });

  it.each([
    ['3.4.1985', '1985-04-03'],
    ['03.04.1985', '1985-04-03'],
    ['', ''],
  ])('a birth date typed as %s is saved as "%s"', async (typed, saved) => {
    const c = core(testProfile({ birthDate: 0 }));
    render(<PersonalDataForm profile={testProfile({ birthDate: 0 })} />);
    type('Geburtsdatum', typed);
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(updates(c)).toEqual([{ id: 'p-anna', birthDate: saved }]);
  });

  it.each(['31.02.1985', '3.4.85', '12/13/1985'])('a birth date of %s is marked when leaving the field and not sent', async (typed) => {
    const c = core(testProfile());
    render(<PersonalDataForm profile={testProfile()} />);
    type('Geburtsdatum', typed);
    fireEvent.blur(field('Geburtsdatum'));
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(field('Geburtsdatum').getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByText('Bitte geben Sie ein gültiges Datum im Format TT.MM.JJJJ ein.')).toBeTruthy();
    expect(updates(c)).toEqual([]);
  });

  it.each(['14,5', '12a'])('a profile number of %s is refused at the field instead of being stored as nothing', async (typed) => {
    const profile = testProfile({ orderedFields: { personal: ['profileNumber'], invoice: [] }, profileNumber: 7 });
    const c = core(profile);
    render(<PersonalDataForm profile={profile} />);
    type('Profilnummer', typed);
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(field('Profilnummer').getAttribute('aria-invalid')).toBe('true');
    expect(updates(c)).toEqual([]);
  });

  it('shows the save state; a value the core refuses is marked at its field with the reason', async () => {
    const c = fakeCore({
      'profiles.updateProfile': (args) => {
        if (args.email === 'x'.repeat(300)) {
          throw new CommandError(
            { kind: 'ValidationFailure', code: 'INVALID_ARGUMENTS', message: 'email is too long', expected: true },
            { fieldErrors: [{ field: 'email', code: 'tooLong', message: 'email is too long' }] },
          );
        }
        return testProfile(args as Partial<Profile>);
      },
    });
    render(<PersonalDataForm profile={testProfile()} />);
    type('Telefonnummer', '0664');
    expect(screen.getByText('Wird gespeichert …')).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(screen.getByText('Gespeichert')).toBeTruthy();
    type('E-Mail', 'x'.repeat(300));
    await act(() => vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS));
    expect(field('E-Mail').getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByText('Dieser Text ist zu lang.').id).toBe(field('E-Mail').getAttribute('aria-describedby'));
    expect(screen.getByRole('button', { name: 'Nicht gespeichert – erneut versuchen' })).toBeTruthy();
    expect(c.count('profiles.updateProfile')).toBe(2);
  });
});
