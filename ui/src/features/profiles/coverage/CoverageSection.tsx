import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { useFormatters } from '../../../core/session/formatting';
import { STORED_DAY, storedDayDate, storedDayIso, todayLocalIso } from '../../../shared/format/calendarDay';
import { parseDecimalText } from '../../../shared/format/numberText';
import { Dialog } from '../../../shared/dialog/Dialog';
import { DateInput } from '../../../shared/forms/DateInput';
import { DecimalInput } from '../../../shared/forms/DecimalInput';
import type { CoverageGrant, CoverageProvider, CoverageProviderSession, GrantFields } from './coverageCommands';
import { useCoverageStore } from './coverageStore';
import { unitsText, usageTone } from './coverageUnits';
import './coverage.css';

/** What a grant form holds as typed. */
interface GrantDraft {
  units: string;
  date: string;
  description: string;
}

type GrantCheck = { ok: true; fields: GrantFields } | { ok: false; unitsRefused: boolean; dateMissing: boolean };

function checkGrant(draft: GrantDraft, language: 'de' | 'en', allowZero: boolean): GrantCheck {
  const units = parseDecimalText(draft.units, language);
  const unitsRefused = !units.ok || (allowZero ? units.value < 0 : units.value <= 0);
  const dateMissing = draft.date === '';
  if (unitsRefused || dateMissing || !units.ok) return { ok: false, unitsRefused, dateMissing };
  const description = draft.description.trim();
  return { ok: true, fields: { unitCount: units.value, date: draft.date, description: description === '' ? null : description } };
}

function GrantFieldsEditor({
  idPrefix,
  draft,
  onChange,
  autoFocus,
  warning,
}: {
  idPrefix: string;
  draft: GrantDraft;
  onChange(next: GrantDraft): void;
  autoFocus?: boolean;
  warning?: string | null;
}) {
  const { t } = useTranslation();
  return (
    <div className="cov-grant-fields">
      <div className="pf-field">
        <label className="pf-label" htmlFor={`${idPrefix}-units`}>
          {t('profiles.coverage_units')}
        </label>
        <DecimalInput
          id={`${idPrefix}-units`}
          className="pf-input"
          value={draft.units}
          autoFocus={autoFocus}
          aria-describedby={warning ? `${idPrefix}-units-warning` : undefined}
          onChange={(units) => onChange({ ...draft, units })}
        />
        {warning && (
          <p id={`${idPrefix}-units-warning`} className="pf-note" role="status">
            {warning}
          </p>
        )}
      </div>
      <div className="pf-field">
        <label className="pf-label" htmlFor={`${idPrefix}-date`}>
          {t('profiles.coverage_date')}
        </label>
        <DateInput id={`${idPrefix}-date`} className="pf-input" value={draft.date} onChange={(date) => onChange({ ...draft, date })} />
      </div>
      <div className="pf-field cov-grant-description">
        <label className="pf-label" htmlFor={`${idPrefix}-description`}>
          {t('profiles.coverage_description')}
        </label>
        <input
          id={`${idPrefix}-description`}
          className="pf-input"
          value={draft.description}
          maxLength={1000}
          onChange={(e) => onChange({ ...draft, description: e.target.value })}
        />
      </div>
    </div>
  );
}

const newGrantDraft = (): GrantDraft => ({ units: '10', date: todayLocalIso(), description: '' });

/** The form that adds a provider, with an optional first grant stored in the same write. */
// Save error and cancel/submit row shared by the coverage forms; both buttons wait while saving.
function FormFooter({
  failed,
  busy,
  onCancel,
  submitDisabled,
  submitLabel,
}: {
  failed: boolean;
  busy: boolean;
  onCancel(): void;
  submitDisabled: boolean;
  submitLabel: string;
}) {
  const { t } = useTranslation();
  return (
    <>
      {failed && (
        <p className="pf-error" role="alert">
          {t('profiles.coverage_save_failed')}
        </p>
      )}
      <div className="cov-form-actions">
        <button type="button" className="button" onClick={onCancel} disabled={busy}>
          {t('common.cancel')}
        </button>
        <button type="submit" className="button button-primary" disabled={submitDisabled || busy}>
          {submitLabel}
        </button>
      </div>
    </>
  );
}

function AddProviderForm({ onDone }: { onDone(): void }) {
  const { t } = useTranslation();
  const { language, formatNumber } = useFormatters();
  const createProvider = useCoverageStore((s) => s.createProvider);
  const [name, setName] = useState('');
  const [grant, setGrant] = useState<GrantDraft>(newGrantDraft);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const [grantRefused, setGrantRefused] = useState(false);

  async function add() {
    const trimmed = name.trim();
    if (trimmed === '' || busy) return;
    // A blank or zero units field means: no first grant.
    const units = parseDecimalText(grant.units, language);
    const wantsGrant = grant.units.trim() !== '' && !(units.ok && units.value === 0);
    let firstGrant: GrantFields | null = null;
    if (wantsGrant) {
      const checked = checkGrant(grant, language, false);
      if (!checked.ok) {
        setGrantRefused(true);
        return;
      }
      firstGrant = checked.fields;
    }
    setGrantRefused(false);
    setBusy(true);
    const stored = await createProvider(trimmed, firstGrant);
    setBusy(false);
    if (stored) onDone();
    else setFailed(true);
  }

  return (
    <form
      className="cov-form"
      aria-label={t('profiles.add_contingent')}
      onSubmit={(e) => {
        e.preventDefault();
        void add();
      }}
    >
      <div className="pf-field">
        <label className="pf-label" htmlFor="cov-new-name">
          {t('profiles.contingent_name')}
        </label>
        <input
          id="cov-new-name"
          className="pf-input"
          value={name}
          maxLength={200}
          autoFocus
          placeholder={t('profiles.contingent_name_placeholder')}
          onChange={(e) => setName(e.target.value)}
        />
      </div>
      <fieldset className="cov-fieldset">
        <legend className="pf-label">{t('profiles.first_coverage')}</legend>
        <GrantFieldsEditor idPrefix="cov-new-grant" draft={grant} onChange={setGrant} />
        {grantRefused && (
          <p className="pf-error" role="alert">
            {t('profiles.coverage_grant_invalid', { example: formatNumber(2.5) })}
          </p>
        )}
      </fieldset>
      <FormFooter failed={failed} busy={busy} onCancel={onDone} submitDisabled={name.trim() === ''} submitLabel={t('profiles.add')} />
    </form>
  );
}

/** A grant form inside a card: add (no grant given) or edit. */
function GrantForm({ provider, grant, onDone }: { provider: CoverageProvider; grant?: CoverageGrant; onDone(): void }) {
  const { t } = useTranslation();
  const { language, formatNumber } = useFormatters();
  const { createGrant, updateGrant } = useCoverageStore();
  const idPrefix = `cov-grant-${grant?.id ?? `new-${provider.id}`}`;
  const [draft, setDraft] = useState<GrantDraft>(() =>
    grant
      ? { units: unitsText(grant.unitCount, (v, o) => formatNumber(v, o)), date: storedDayIso(grant.date), description: grant.description ?? '' }
      : { ...newGrantDraft(), units: '' },
  );
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const checked = checkGrant(draft, language, grant !== undefined);
  const typed = parseDecimalText(draft.units, language);
  const least = grant?.leastUnitCount ?? 0;
  const warning =
    grant && typed.ok && typed.value < least ? t('profiles.edit_grant_units_error', { minUnits: unitsText(least, formatNumber) }) : null;

  async function save() {
    if (!checked.ok || busy) return;
    setBusy(true);
    const stored = grant ? await updateGrant(grant.id, checked.fields) : await createGrant(provider.id, checked.fields);
    setBusy(false);
    if (stored) onDone();
    else setFailed(true);
  }

  return (
    <form
      className="cov-form cov-grant-form"
      aria-label={grant ? t('profiles.edit_coverage') : t('profiles.add_coverage')}
      onSubmit={(e) => {
        e.preventDefault();
        void save();
      }}
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.stopPropagation();
          onDone();
        }
      }}
    >
      <GrantFieldsEditor idPrefix={idPrefix} draft={draft} onChange={setDraft} autoFocus warning={warning} />
      <FormFooter failed={failed} busy={busy} onCancel={onDone} submitDisabled={!checked.ok} submitLabel={grant ? t('common.save') : t('profiles.add')} />
    </form>
  );
}

function SessionList({ sessions }: { sessions: CoverageProviderSession[] }) {
  const { t } = useTranslation();
  const { formatDate, formatNumber } = useFormatters();
  return (
    <>
      <p>{t('profiles.sessions_using_coverage')}</p>
      <ul className="cov-session-list">
        {sessions.map((s) => (
          <li key={s.sessionId}>
            <Link to={`/sessions/${encodeURIComponent(s.sessionId)}`}>
              {s.sessionName.trim() || t('profiles.session')} · {formatDate(new Date(s.date * 1000))} · {unitsText(s.useSessionCount, formatNumber)}{' '}
              {t('profiles.coverage_units_lower')}
            </Link>
          </li>
        ))}
      </ul>
    </>
  );
}

/** Emphasises the <danger>…</danger> parts of a warning in the error colour. */
function DangerText({ text }: { text: string }) {
  const parts = text.split(/<danger>|<\/danger>/);
  return (
    <p>
      {parts.map((part, i) =>
        i % 2 === 1 ? (
          <strong key={i} className="cov-danger">
            {part}
          </strong>
        ) : (
          part
        ),
      )}
    </p>
  );
}

type DeleteTarget = { kind: 'provider'; provider: CoverageProvider } | { kind: 'grant'; provider: CoverageProvider; grant: CoverageGrant };

/** Asks before a provider or grant goes, naming the sessions that lose coverage by it. */
function DeleteCoverageDialog({ target, onClose }: { target: DeleteTarget; onClose(deleted: boolean): void }) {
  const { t } = useTranslation();
  const { formatNumber } = useFormatters();
  const { sessionsOf, deleteProvider, deleteGrant } = useCoverageStore();
  const [sessions, setSessions] = useState<CoverageProviderSession[] | null | 'loading'>('loading');
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const providerId = target.provider.id;
  useEffect(() => {
    let live = true;
    void sessionsOf(providerId).then((found) => {
      if (live) setSessions(found);
    });
    return () => {
      live = false;
    };
  }, [providerId, sessionsOf]);

  async function confirm() {
    setBusy(true);
    const done = target.kind === 'provider' ? await deleteProvider(target.provider.id) : await deleteGrant(target.grant.id);
    setBusy(false);
    if (done) onClose(true);
    else setFailed(true);
  }

  const name = target.provider.name;
  let title: string;
  let body;
  let danger = false;
  if (sessions === 'loading') {
    title = target.kind === 'provider' ? t('profiles.delete_contingent') : t('profiles.delete_grant_title');
    body = <p>{t('profiles.loading')}</p>;
  } else if (target.kind === 'provider') {
    if (sessions === null) {
      danger = true;
      title = t('profiles.are_you_sure');
      body = <DangerText text={t('profiles.delete_contingent_usage_unknown', { name })} />;
    } else if (sessions.length > 0) {
      danger = true;
      title = t('profiles.are_you_sure');
      body = (
        <>
          <DangerText text={t('profiles.delete_contingent_sessions_message', { name })} />
          <SessionList sessions={sessions} />
        </>
      );
    } else {
      title = t('profiles.delete_contingent');
      body = <p>{t('profiles.confirm_delete_contingent', { name })}</p>;
    }
  } else {
    const { provider, grant } = target;
    const wouldGoNegative = provider.totalUnits - grant.unitCount < provider.usedUnits;
    const units = unitsText(grant.unitCount, formatNumber);
    if (wouldGoNegative) {
      danger = true;
      title = t('profiles.are_you_sure');
      body = (
        <>
          <DangerText text={t('profiles.delete_grant_dangerous_message')} />
          {sessions && sessions.length > 0 && <SessionList sessions={sessions} />}
        </>
      );
    } else {
      title = t('profiles.delete_grant_title');
      body = <p>{t('profiles.delete_grant_safe_message', { unitCount: units })}</p>;
    }
  }

  return (
    <Dialog
      title={<span className={danger ? 'cov-danger' : undefined}>{title}</span>}
      onDismiss={busy ? undefined : () => onClose(false)}
      role="alertdialog"
      footer={
        <>
          <button type="button" className="button" onClick={() => onClose(false)} disabled={busy} data-autofocus>
            {t('common.cancel')}
          </button>
          <button type="button" className="button button-danger" onClick={() => void confirm()} disabled={busy || sessions === 'loading'}>
            {target.kind === 'provider' ? t('profiles.delete_contingent') : t('profiles.delete_grant_confirm')}
          </button>
        </>
      }
    >
      {body}
      {failed && (
        <p className="pf-error" role="alert">
          {t('profiles.coverage_delete_failed')}
        </p>
      )}
    </Dialog>
  );
}

function ProviderCard({ provider, onDelete }: { provider: CoverageProvider; onDelete(target: DeleteTarget): void }) {
  const { t } = useTranslation();
  const { formatDate, formatNumber } = useFormatters();
  const renameProvider = useCoverageStore((s) => s.renameProvider);
  const [open, setOpen] = useState(true);
  const [renaming, setRenaming] = useState<string | null>(null);
  const [renameFailed, setRenameFailed] = useState(false);
  const [grantForm, setGrantForm] = useState<'new' | string | null>(null);
  const bodyId = useId();
  const headingId = useId();
  const editButton = useRef<HTMLButtonElement>(null);
  const addButton = useRef<HTMLButtonElement>(null);
  const negative = provider.remainingUnits < 0;
  const units = (v: number) => unitsText(v, formatNumber);

  async function saveName() {
    const name = renaming?.trim() ?? '';
    if (name === '') return;
    if (name !== provider.name && !(await renameProvider(provider.id, name))) {
      setRenameFailed(true);
      return;
    }
    setRenaming(null);
    setRenameFailed(false);
    // The edit button comes back with the next render; the focus goes to it, not to the page.
    requestAnimationFrame(() => editButton.current?.focus());
  }

  function closeGrantForm() {
    setGrantForm(null);
    // The form's buttons go away with it; the focus goes back to the list's own button.
    requestAnimationFrame(() => addButton.current?.focus());
  }

  function onRenameKey(e: KeyboardEvent<HTMLInputElement>) {
    if (e.key === 'Enter') {
      e.preventDefault();
      void saveName();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      setRenaming(null);
      requestAnimationFrame(() => editButton.current?.focus());
    }
  }

  const formOpen = grantForm !== null || renaming !== null;

  return (
    <article className="cov-card" aria-labelledby={headingId}>
      <div className="cov-card-head">
        {renaming !== null ? (
          <div className="cov-rename">
            <input
              className="pf-input"
              aria-label={t('profiles.contingent_name')}
              value={renaming}
              maxLength={200}
              autoFocus
              onChange={(e) => setRenaming(e.target.value)}
              onKeyDown={onRenameKey}
            />
            <button
              type="button"
              className="button"
              onClick={() => {
                setRenaming(null);
                requestAnimationFrame(() => editButton.current?.focus());
              }}
            >
              {t('common.cancel')}
            </button>
            <button type="button" className="button button-primary" disabled={renaming.trim() === ''} onClick={() => void saveName()}>
              {t('common.save')}
            </button>
            {renameFailed && (
              <p className="pf-error" role="alert">
                {t('profiles.coverage_save_failed')}
              </p>
            )}
          </div>
        ) : (
          <button type="button" className="cov-card-toggle" aria-expanded={open} aria-controls={bodyId} onClick={() => setOpen((o) => !o)}>
            <span className="cov-chevron" aria-hidden="true">
              {open ? '▾' : '▸'}
            </span>
            <span className="cov-card-title">
              <strong id={headingId} className="cov-card-name">
                {provider.name}
              </strong>
              <span className={negative ? 'cov-used cov-danger' : 'cov-used'}>
                {t('profiles.used_units')}: {units(provider.usedUnits)} / {units(provider.totalUnits)}
                {negative && (
                  <>
                    {' · '}
                    {t('profiles.negative_balance')}: {units(provider.remainingUnits)}
                  </>
                )}
              </span>
            </span>
            <span className="cov-percent">{formatNumber(provider.usagePercent)} %</span>
          </button>
        )}
        {renaming === null && (
          <button
            ref={editButton}
            type="button"
            className="link-button"
            aria-label={t('profiles.rename_contingent', { name: provider.name })}
            onClick={() => setRenaming(provider.name)}
          >
            {t('common.edit')}
          </button>
        )}
        <button
          type="button"
          className="link-button cov-delete"
          aria-label={t('profiles.delete_contingent_named', { name: provider.name })}
          onClick={() => onDelete({ kind: 'provider', provider })}
        >
          {t('common.delete')}
        </button>
      </div>
      {provider.totalUnits > 0 && (
        <div
          className={`cov-bar cov-bar-${usageTone(provider.usagePercent)}`}
          role="progressbar"
          aria-label={t('profiles.used_units')}
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={provider.usagePercent}
        >
          <div className="cov-bar-fill" style={{ width: `${provider.usagePercent}%` }} />
        </div>
      )}
      {open && (
        <div id={bodyId} className="cov-card-body">
          <h4 className="cov-grants-title">{t('profiles.coverageGrants')}</h4>
          {provider.coverageGrants.length === 0 ? (
            <p className="cov-empty">—</p>
          ) : (
            <ul className="cov-grants">
              {provider.coverageGrants.map((grant) =>
                grantForm === grant.id ? (
                  <li key={grant.id}>
                    <GrantForm provider={provider} grant={grant} onDone={closeGrantForm} />
                  </li>
                ) : (
                  <li key={grant.id} className="cov-grant">
                    <span className="cov-grant-units">
                      {units(grant.unitCount)} {t('profiles.coverage_units_lower')}
                    </span>
                    <span className="cov-grant-date">{formatDate(storedDayDate(grant.date), STORED_DAY)}</span>
                    {grant.description && <span className="cov-grant-text">{grant.description}</span>}
                    <span className="cov-grant-actions">
                      <button
                        type="button"
                        className="link-button"
                        disabled={formOpen}
                        aria-label={t('profiles.edit_coverage')}
                        onClick={() => setGrantForm(grant.id)}
                      >
                        {t('common.edit')}
                      </button>
                      <button
                        type="button"
                        className="link-button cov-delete"
                        aria-label={t('profiles.delete_grant_title')}
                        onClick={() => onDelete({ kind: 'grant', provider, grant })}
                      >
                        {t('common.delete')}
                      </button>
                    </span>
                  </li>
                ),
              )}
            </ul>
          )}
          {grantForm === 'new' ? (
            <GrantForm provider={provider} onDone={closeGrantForm} />
          ) : (
            !formOpen && (
              <button ref={addButton} type="button" className="button cov-add-grant" onClick={() => setGrantForm('new')}>
                {t('profiles.add_coverage')}
              </button>
            )
          )}
        </div>
      )}
    </article>
  );
}

/** The client's coverage providers: cards with units, grants, and the dialogs around them. */
export function CoverageSection({ profileId }: { profileId: string }) {
  const { t } = useTranslation();
  const { providers, status, load, profileId: loadedFor } = useCoverageStore();
  const [adding, setAdding] = useState(false);
  const [deleting, setDeleting] = useState<DeleteTarget | null>(null);
  const addButton = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    void load(profileId);
  }, [profileId, load]);

  const shown = loadedFor === profileId ? providers : [];

  return (
    <section className="cov-section" aria-labelledby="cov-title">
      <div className="pf-section-head">
        <h2 id="cov-title" className="pf-section-title">
          {t('profiles.coverageProviders')}
        </h2>
        {!adding && (
          <button ref={addButton} type="button" className="button" onClick={() => setAdding(true)}>
            {t('profiles.add_contingent')}
          </button>
        )}
      </div>
      {adding && (
        <AddProviderForm
          onDone={() => {
            setAdding(false);
            requestAnimationFrame(() => addButton.current?.focus());
          }}
        />
      )}
      {status === 'loading' && shown.length === 0 && <p className="cov-empty">{t('profiles.loading')}</p>}
      {status === 'error' && (
        <p className="pf-error" role="alert">
          {t('profiles.coverage_load_failed')}
        </p>
      )}
      {status === 'ready' && shown.length === 0 && !adding && <p className="cov-empty">{t('profiles.no_contingents')}</p>}
      <div className="cov-cards">
        {shown.map((provider) => (
          <ProviderCard key={provider.id} provider={provider} onDelete={setDeleting} />
        ))}
      </div>
      {deleting && (
        <DeleteCoverageDialog
          target={deleting}
          onClose={(deleted) => {
            setDeleting(null);
            // The button that opened the dialog went with what it deleted.
            if (deleted) requestAnimationFrame(() => addButton.current?.focus());
          }}
        />
      )}
    </section>
  );
}
