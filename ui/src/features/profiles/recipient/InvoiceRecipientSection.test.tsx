import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { appEvents } from '../../../core/events/appEvents';
import { fakeCore } from '../../../test/fakeCore';
import type { Profile } from '../profileCommands';
import { useProfileDetailStore } from '../profileDetailStore';
import { testProfile } from '../profileTestData';
import { InvoiceRecipientSection, RECIPIENT_SAVE_DELAY_MS } from './InvoiceRecipientSection';

const recipientWrites = (c: ReturnType<typeof fakeCore>) =>
  c.calls.filter((x) => x.command === 'profiles.updateProfile').map((x) => x.args.invoiceRecipient);

describe('invoice recipient section', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    appEvents.emit('data-reset');
  });

  it('locks the fields until switched on, then writes only the fields changed, an emptied one as null', async () => {
    const start: Profile = { ...testProfile(), invoiceRecipient: { isActive: false, firstName: 'Maria', lastName: 'Huber', addressLine3: 'Graz' } };
    useProfileDetailStore.setState({ profileId: start.id, profile: start, status: 'ready' });
    let stored = start;
    const c = fakeCore({
      'profiles.updateProfile': (args) => {
        stored = { ...stored, invoiceRecipient: { ...stored.invoiceRecipient, ...(args.invoiceRecipient as object) } };
        return stored;
      },
    });
    render(<InvoiceRecipientSection profile={start} />);
    // Folded, it names the person.
    expect(screen.getByText('Maria Huber')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Rechnungsempfänger:in/ }));
    const firstName = screen.getByLabelText('Vorname') as HTMLInputElement;
    expect(firstName.disabled).toBe(true);

    fireEvent.click(screen.getByRole('switch', { name: 'Rechnungen an diese Person' }));
    await vi.advanceTimersByTimeAsync(0);
    expect(recipientWrites(c)).toEqual([{ isActive: true }]);
    expect(firstName.disabled).toBe(false);

    fireEvent.change(firstName, { target: { value: 'Marie' } });
    fireEvent.change(screen.getByLabelText('Ort'), { target: { value: '' } });
    await vi.advanceTimersByTimeAsync(RECIPIENT_SAVE_DELAY_MS);
    expect(recipientWrites(c)).toEqual([{ isActive: true }, { firstName: 'Marie', addressLine3: null }]);
    // The last name, never touched, is neither sent nor lost.
    expect(stored.invoiceRecipient).toMatchObject({ isActive: true, firstName: 'Marie', lastName: 'Huber', addressLine3: null });

    // An optional and a custom field from the menu: only they are written, the name stays.
    fireEvent.click(screen.getByRole('button', { name: '+ Feld hinzufügen' }));
    fireEvent.click(screen.getByRole('button', { name: 'Firma' }));
    expect(document.activeElement).toBe(screen.getByLabelText('Firma'));
    fireEvent.change(screen.getByLabelText('Firma'), { target: { value: 'Huber KG' } });
    fireEvent.click(screen.getByRole('button', { name: '+ Feld hinzufügen' }));
    fireEvent.click(screen.getByRole('button', { name: '+ Eigenes Feld anlegen' }));
    fireEvent.change(screen.getByLabelText('Eigenes Feld anlegen'), { target: { value: 'Beziehung' } });
    fireEvent.keyDown(screen.getByLabelText('Eigenes Feld anlegen'), { key: 'Enter' });
    fireEvent.change(screen.getByLabelText('Beziehung'), { target: { value: 'Mutter' } });
    await vi.advanceTimersByTimeAsync(RECIPIENT_SAVE_DELAY_MS);
    const last = recipientWrites(c).at(-1) as Record<string, unknown>;
    expect(Object.keys(last).sort()).toEqual(['company', 'customFields']);
    expect(last.company).toBe('Huber KG');
    expect(JSON.parse(last.customFields as string)).toEqual([{ key: expect.stringMatching(/^custom_\d+$/), label: 'Beziehung', value: 'Mutter' }]);
    expect(stored.invoiceRecipient).toMatchObject({ firstName: 'Marie', lastName: 'Huber', company: 'Huber KG' });
  });

  it('keeps an added optional field shown across a reload, and the client form keeps its own list', async () => {
    const start: Profile = {
      ...testProfile(),
      orderedFields: { personal: ['title'], invoice: ['insuranceNumber'] },
      invoiceRecipient: { isActive: true, firstName: 'Maria', lastName: 'Huber' },
    };
    useProfileDetailStore.setState({ profileId: start.id, profile: start, status: 'ready' });
    let stored = start;
    fakeCore({
      'profiles.updateProfile': (args) => {
        const { orderedFields, invoiceRecipient } = args as Partial<Profile>;
        stored = { ...stored, orderedFields: orderedFields ?? stored.orderedFields, invoiceRecipient: { ...stored.invoiceRecipient, ...invoiceRecipient } };
        return stored;
      },
    });
    const view = render(<InvoiceRecipientSection profile={start} />);
    fireEvent.click(screen.getByRole('button', { name: /Rechnungsempfänger:in/ }));
    // Shown though empty: it was added before.
    expect((screen.getByLabelText('SV-Nummer') as HTMLInputElement).value).toBe('');

    fireEvent.click(screen.getByRole('button', { name: '+ Feld hinzufügen' }));
    fireEvent.click(screen.getByRole('button', { name: 'Firma' }));
    await vi.advanceTimersByTimeAsync(0);
    expect(stored.orderedFields).toEqual({ personal: ['title'], invoice: ['insuranceNumber', 'company'] });

    fireEvent.click(screen.getByRole('button', { name: 'Feld SV-Nummer entfernen' }));
    await vi.advanceTimersByTimeAsync(0);
    expect(stored.orderedFields).toEqual({ personal: ['title'], invoice: ['company'] });
    expect(stored.invoiceRecipient).toMatchObject({ insuranceNumber: null });

    // Opened again from what was stored: the empty added field is still there.
    view.unmount();
    render(<InvoiceRecipientSection profile={stored} />);
    fireEvent.click(screen.getByRole('button', { name: /Rechnungsempfänger:in/ }));
    expect(screen.getByLabelText('Firma')).toBeTruthy();
    expect(screen.queryByLabelText('SV-Nummer')).toBeNull();
  });
});
