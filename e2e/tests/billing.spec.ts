import { expect, test } from './serve';
import { logIn, logOutThroughCore, openSettings } from './session';

const READINESS = 'Für eine ordnungsgemäße Rechnung fehlen noch:';
const SAVING = 'Wird gespeichert …';

test.describe('invoice data and numbering', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('the account starts with example values; name, address and IBAN save themselves and stay', async ({ page, serve }) => {
    await logIn(page, serve);
    await openSettings(page, serve, 'Persönliches', 'personal');
    await expect(page.getByRole('heading', { name: 'Rechnungs- & Praxisdaten' })).toBeVisible();

    // The login made the account, filled with the example issuer: not fit for invoices yet.
    const name = page.getByLabel('Name', { exact: true });
    const street = page.getByLabel('Straße und Hausnummer');
    const city = page.getByLabel('PLZ und Ort');
    const iban = page.getByLabel('IBAN', { exact: true });
    await expect(name).toHaveValue('Maria Musterfrau');
    await expect(street).toHaveValue('Musterstraße 12');
    await expect(city).toHaveValue('1010 Wien');
    await expect(iban).toHaveValue('AT61 1904 3002 3457 3201');
    const readiness = page.getByRole('status').filter({ hasText: READINESS });
    await expect(readiness).toBeVisible();
    await expect(readiness.getByRole('listitem')).toHaveText([
      'Name – noch der Beispielwert',
      'Adresse – noch der Beispielwert',
      'IBAN (SEPA-QR-Code) – noch der Beispielwert',
    ]);

    // Typing saves without a button; the IBAN is grouped while it is typed.
    await name.fill('Dr. Helga Brunnthaler');
    await street.fill('Lindengasse 7/3');
    await city.fill('6020 Innsbruck');
    await iban.fill('at483200000012345864');
    await expect(iban).toHaveValue('AT48 3200 0000 1234 5864');
    await expect(page.getByText(SAVING)).toBeVisible();
    await expect(page.getByText(SAVING)).toBeHidden();
    await expect(readiness).toHaveCount(0);
    await expect(page.getByRole('alert')).toHaveCount(0);

    // Another start of the page reads the values back from the core.
    await page.reload();
    await expect(name).toHaveValue('Dr. Helga Brunnthaler');
    await expect(street).toHaveValue('Lindengasse 7/3');
    await expect(city).toHaveValue('6020 Innsbruck');
    await expect(iban).toHaveValue('AT48 3200 0000 1234 5864');
    await expect(page.getByText(READINESS)).toHaveCount(0);
  });

  test('an invalid IBAN is marked at the field and not stored', async ({ page, serve }) => {
    await logIn(page, serve);
    await openSettings(page, serve, 'Persönliches', 'personal');
    const iban = page.getByLabel('IBAN', { exact: true });
    // Whatever IBAN the account holds now (example or entered) is what must survive.
    await expect(iban).toHaveValue(/^AT\d\d( \d{4}){4}$/);
    const stored = await iban.inputValue();

    // The last digit off by one: the check digits no longer fit.
    await iban.fill('AT48 3200 0000 1234 5865');
    await expect(iban).toHaveAttribute('aria-invalid', 'true');
    await expect(iban).toHaveAccessibleDescription('Diese IBAN ist ungültig. Bitte prüfen Sie die Eingabe.');
    await expect(page.getByText(SAVING)).toBeHidden();

    await page.reload();
    await expect(iban).toHaveValue(stored);
    await expect(iban).not.toHaveAttribute('aria-invalid');
  });

  test('a starting number of 43 shows the next code and stays after a reload', async ({ page, serve }) => {
    await logIn(page, serve);
    await openSettings(page, serve, 'Finanzen', 'finance-categories');
    await expect(page.getByRole('heading', { name: 'Rechnungsnummerierung fortsetzen' })).toBeVisible();
    await expect(page.getByText('Wenn Sie bereits Rechnungen bis Nr. 42 ausgestellt haben, geben Sie 43 ein.')).toBeVisible();
    const box = page.getByRole('heading', { name: 'Erste Nummer für Einnahmenrechnungen' }).locator('..');
    const first = box.getByRole('spinbutton');
    await expect(box.getByText(/^Nächste Nummer: E\d{2}\d{3}$/)).toBeVisible();

    await first.fill('43');
    await box.getByRole('button', { name: 'Speichern' }).click();
    await expect(page.getByRole('status').filter({ hasText: 'Rechnungsnummerierung aktualisiert.' })).toBeVisible();
    // Income codes: E, the year's last two digits, the number in three digits.
    await expect(box.getByText(/^Nächste Nummer: E\d{2}043$/)).toBeVisible();
    await expect(first).not.toHaveAttribute('aria-invalid');

    await page.reload();
    await expect(first).toHaveValue('43');
    await expect(box.getByText(/^Nächste Nummer: E\d{2}043$/)).toBeVisible();
  });

  test('starting numbers that are no whole number from 1 to 10,000,000 are refused', async ({ page, serve }) => {
    await logIn(page, serve);
    await openSettings(page, serve, 'Finanzen', 'finance-categories');
    const box = page.getByRole('heading', { name: 'Erste Nummer für Ausgabenbelege' }).locator('..');
    const first = box.getByRole('spinbutton');
    const next = box.getByText(/^Nächste Nummer: /);
    await expect(next).toHaveText(/^Nächste Nummer: A\d{5}$/);
    const before = await next.innerText();
    const stored = await first.inputValue();

    // Pasted texts reach the field as they are; typed letters the number field does not take at all.
    const cases: { text: string; typed?: boolean }[] = [
      { text: '-1' },
      { text: '0' },
      { text: '2.5' },
      { text: '10000001' },
      { text: 'abc', typed: true },
    ];
    for (const { text, typed } of cases) {
      await first.fill('');
      await expect(first).not.toHaveAttribute('aria-invalid');
      if (typed) await first.pressSequentially(text);
      else await first.fill(text);
      await box.getByRole('button', { name: 'Speichern' }).click();
      await expect(first, text).toHaveAttribute('aria-invalid', 'true');
      await expect(first, text).toHaveAccessibleDescription('Bitte geben Sie eine ganze Zahl von 1 bis 10.000.000 ein.');
      await expect(box.getByRole('alert'), text).toHaveText('Bitte geben Sie eine ganze Zahl von 1 bis 10.000.000 ein.');
      await expect(next, text).toHaveText(before);
    }
    await expect(page.getByText('Rechnungsnummerierung aktualisiert.')).toHaveCount(0);

    // Nothing reached the core: a new start shows the number stored before.
    await page.reload();
    await expect(first).toHaveValue(stored);
    await expect(next).toHaveText(before);
  });
});
