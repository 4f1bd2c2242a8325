import { useEffect, useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CommandError } from '../../core/invoke';
import { fieldRefusalsOf } from '../../core/invoke/fieldErrors';
import { useFormatters } from '../../core/session/formatting';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { STORED_DAY, storedDayDate, storedDayIso, todayLocalIso } from '../../shared/format/calendarDay';
import { SelectMenu } from '../../shared/select/SelectMenu';
import { snackbar } from '../../shared/toasts/snackbar';
import {
  DIAGNOSTIC_STATUSES,
  type ClinicalCode,
  type CodeReference,
  type Diagnostic,
  type DiagnosticStatus,
  type Medication,
} from './clinicalCommands';
import { CodePicker, type CodePickerHandle } from './CodePicker';
import { useDiagnosesStore } from './diagnosesStore';
import { RecordDayField } from './RecordDayField';
import { RecordFormDialog } from './RecordFormDialog';
import { RecordItem } from './RecordItem';
import { RecordNameField } from './RecordNameField';
import { RecordNotesField } from './RecordNotesField';
import { RecordSection } from './RecordSection';
import './clinical.css';

const hasDetails = (code: ClinicalCode) => !!code.definition || code.inclusions.length > 0 || code.exclusions.length > 0 || !!code.codingNote;

const referenceText = (refs: CodeReference[]) => refs.map((r) => (r.code ? `${r.label} (${r.code})` : r.label)).join('; ');

function CodeDetails({ code }: { code: ClinicalCode }) {
  const { t } = useTranslation();
  return (
    <dl className="clin-code-details">
      {code.definition && (
        <>
          <dt>{t('profiles.code_definition')}</dt>
          <dd>{code.definition}</dd>
        </>
      )}
      {code.inclusions.length > 0 && (
        <>
          <dt>{t('profiles.code_inclusions')}</dt>
          <dd>{referenceText(code.inclusions)}</dd>
        </>
      )}
      {code.exclusions.length > 0 && (
        <>
          <dt>{t('profiles.code_exclusions')}</dt>
          <dd>{referenceText(code.exclusions)}</dd>
        </>
      )}
      {code.codingNote && (
        <>
          <dt>{t('profiles.code_coding_note')}</dt>
          <dd>{code.codingNote}</dd>
        </>
      )}
    </dl>
  );
}

/** What the core refused, for the field it names; other failures for the whole form. */
function refusalOf(e: unknown): { field: string | null; code: string } {
  if (e instanceof CommandError) {
    const fields = Object.keys(fieldRefusalsOf(e));
    return { field: fields[0] ?? null, code: e.code };
  }
  return { field: null, code: 'UNKNOWN' };
}

interface SourceValues {
  self: boolean;
  who: string;
  contact: string;
  notes: string;
}

/** Who diagnosed or prescribed (or the practitioner), their contact, and notes. */
function SourceFields({
  ids,
  selfLabel,
  whoLabel,
  values,
  onSelf,
  onWho,
  onContact,
  onNotes,
}: {
  ids: string;
  selfLabel: string;
  whoLabel: string;
  values: SourceValues;
  onSelf(self: boolean): void;
  onWho(who: string): void;
  onContact(contact: string): void;
  onNotes(notes: string): void;
}) {
  const { t } = useTranslation();
  const { self } = values;
  return (
    <>
      <label className="clin-check pf-span">
        <input type="checkbox" checked={self} onChange={(e) => onSelf(e.target.checked)} />
        {selfLabel}
      </label>
      <div className="pf-field">
        <label className="pf-label" htmlFor={`${ids}-who`}>
          {whoLabel}
        </label>
        <input id={`${ids}-who`} className="pf-input" value={self ? '' : values.who} disabled={self} maxLength={300} onChange={(e) => onWho(e.target.value)} />
      </div>
      <div className="pf-field">
        <label className="pf-label" htmlFor={`${ids}-contact`}>
          {t('profiles.doctor_contact')}
        </label>
        <input
          id={`${ids}-contact`}
          className="pf-input"
          value={self ? '' : values.contact}
          disabled={self}
          maxLength={300}
          onChange={(e) => onContact(e.target.value)}
        />
      </div>
      <RecordNotesField id={`${ids}-notes`} label={t('profiles.notes')} value={values.notes} wide onChange={onNotes} />
    </>
  );
}

function DiagnosisDialog({ diagnosis, onClose }: { diagnosis: Diagnostic | null; onClose(): void }) {
  const { t } = useTranslation();
  const saveDiagnosis = useDiagnosesStore((s) => s.saveDiagnosis);
  const ids = useId();
  const picker = useRef<CodePickerHandle>(null);
  const [code, setCode] = useState<ClinicalCode | null>(diagnosis?.clinicalCode ?? null);
  const [status, setStatus] = useState<DiagnosticStatus>(diagnosis?.status ?? 'active');
  const [date, setDate] = useState(diagnosis ? storedDayIso(diagnosis.date) : todayLocalIso());
  const [self, setSelf] = useState(diagnosis?.isSelfDiagnoser ?? false);
  const [doctor, setDoctor] = useState(diagnosis?.doctor ?? '');
  const [contact, setContact] = useState(diagnosis?.contact ?? '');
  const [notes, setNotes] = useState(diagnosis?.notes ?? '');
  const [codeMissing, setCodeMissing] = useState(false);
  const [dateMissing, setDateMissing] = useState(false);
  const [failed, setFailed] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  async function save() {
    if (!code) {
      setCodeMissing(true);
      picker.current?.open();
      return;
    }
    if (date === '') {
      setDateMissing(true);
      return;
    }
    setBusy(true);
    setFailed(null);
    try {
      await saveDiagnosis(diagnosis?.id ?? null, {
        clinicalCodeId: code.id,
        status,
        date,
        isSelfDiagnoser: self,
        doctor: self ? '' : doctor.trim(),
        contact: self ? '' : contact.trim(),
        notes: notes.trim() === '' ? null : notes,
      });
      snackbar.success(t('profiles.diagnosis_saved'));
      onClose();
    } catch (e) {
      const refusal = refusalOf(e);
      setFailed(refusal.code === 'UNKNOWN_CLINICAL_CODE' ? t('profiles.clinical_code_unknown') : t('profiles.clinical_save_failed'));
      setBusy(false);
    }
  }

  return (
    <RecordFormDialog
      title={diagnosis ? t('profiles.edit_diagnosis') : t('profiles.add_diagnosis')}
      busy={busy}
      wide
      onSave={() => void save()}
      onClose={onClose}
    >
      <div className="pf-field">
        <span className="pf-label" id={`${ids}-code`}>
          {t('profiles.clinical_code')}
        </span>
        <CodePicker
          ref={picker}
          value={code}
          labelledBy={`${ids}-code`}
          invalid={codeMissing}
          describedBy={codeMissing ? `${ids}-code-error` : undefined}
          onChange={(c) => {
            setCode(c);
            setCodeMissing(false);
          }}
        />
        {codeMissing && (
          <p id={`${ids}-code-error`} className="pf-error" role="alert">
            {t('profiles.clinical_code_required')}
          </p>
        )}
        {code && <CodeDetails code={code} />}
      </div>
      <div className="pf-grid">
        <div className="pf-field">
          <span className="pf-label" id={`${ids}-status`}>
            {t('profiles.diagnosis_status')}
          </span>
          <SelectMenu<DiagnosticStatus>
            labelledBy={`${ids}-status`}
            value={status}
            options={DIAGNOSTIC_STATUSES.map((s) => ({ value: s, label: t(`profiles.diagnosis_status_${s}`) }))}
            onChange={setStatus}
          />
        </div>
        <RecordDayField
          id={`${ids}-date`}
          label={t('profiles.diagnosis_date')}
          value={date}
          missing={dateMissing}
          onChange={(d) => {
            setDate(d);
            setDateMissing(false);
          }}
        />
        <SourceFields
          ids={ids}
          selfLabel={t('profiles.set_as_diagnoser')}
          whoLabel={t('profiles.diagnosing_doctor')}
          values={{ self, who: doctor, contact, notes }}
          onSelf={setSelf}
          onWho={setDoctor}
          onContact={setContact}
          onNotes={setNotes}
        />
      </div>
      {failed && (
        <p className="pf-error" role="alert">
          {failed}
        </p>
      )}
    </RecordFormDialog>
  );
}

function MedicationDialog({ medication, onClose }: { medication: Medication | null; onClose(): void }) {
  const { t } = useTranslation();
  const saveMedication = useDiagnosesStore((s) => s.saveMedication);
  const ids = useId();
  const nameInput = useRef<HTMLInputElement>(null);
  const [name, setName] = useState(medication?.name ?? '');
  const [date, setDate] = useState(medication ? storedDayIso(medication.date) : todayLocalIso());
  const [active, setActive] = useState<'active' | 'inactive'>(medication && !medication.isActive ? 'inactive' : 'active');
  const [self, setSelf] = useState(medication?.isSelfDiagnoser ?? false);
  const [prescriber, setPrescriber] = useState(medication?.prescriber ?? '');
  const [contact, setContact] = useState(medication?.contact ?? '');
  const [notes, setNotes] = useState(medication?.notes ?? '');
  const [nameError, setNameError] = useState<string | null>(null);
  const [dateMissing, setDateMissing] = useState(false);
  const [failed, setFailed] = useState(false);
  const [busy, setBusy] = useState(false);

  async function save() {
    if (name.trim() === '') {
      setNameError(t('profiles.medication_name_required'));
      nameInput.current?.focus();
      return;
    }
    if (date === '') {
      setDateMissing(true);
      return;
    }
    setBusy(true);
    setFailed(false);
    try {
      await saveMedication(medication?.id ?? null, {
        name: name.trim(),
        date,
        isActive: active === 'active',
        isSelfDiagnoser: self,
        prescriber: self ? '' : prescriber.trim(),
        contact: self ? '' : contact.trim(),
        notes: notes.trim() === '' ? null : notes,
      });
      snackbar.success(t('profiles.medication_saved'));
      onClose();
    } catch (e) {
      setBusy(false);
      const refusal = refusalOf(e);
      if (refusal.code === 'MEDICATION_EXISTS') {
        setNameError(t('profiles.medication_exists'));
        nameInput.current?.focus();
      } else if (refusal.code === 'MEDICATION_NAME_REQUIRED' || refusal.field === 'name') {
        setNameError(t('profiles.medication_name_required'));
        nameInput.current?.focus();
      } else setFailed(true);
    }
  }

  return (
    <RecordFormDialog
      title={medication ? t('profiles.edit_medication') : t('profiles.add_medication')}
      busy={busy}
      wide
      onSave={() => void save()}
      onClose={onClose}
    >
      <div className="pf-grid">
        <RecordNameField
          id={`${ids}-name`}
          label={t('profiles.medication_name')}
          inputRef={nameInput}
          value={name}
          maxLength={200}
          error={nameError}
          wide
          onChange={(value) => {
            setName(value);
            setNameError(null);
          }}
        />
        <div className="pf-field">
          <span className="pf-label" id={`${ids}-status`}>
            {t('profiles.medication_status')}
          </span>
          <SelectMenu<'active' | 'inactive'>
            labelledBy={`${ids}-status`}
            value={active}
            options={[
              { value: 'active', label: t('profiles.medication_status_active') },
              { value: 'inactive', label: t('profiles.medication_status_inactive') },
            ]}
            onChange={setActive}
          />
        </div>
        <RecordDayField
          id={`${ids}-date`}
          label={t('profiles.medication_date')}
          value={date}
          missing={dateMissing}
          onChange={(d) => {
            setDate(d);
            setDateMissing(false);
          }}
        />
        <SourceFields
          ids={ids}
          selfLabel={t('profiles.set_as_prescriber')}
          whoLabel={t('profiles.prescriber')}
          values={{ self, who: prescriber, contact, notes }}
          // The same name is allowed again from another prescriber: a name refusal is stale then.
          onSelf={(value) => {
            setSelf(value);
            setNameError(null);
          }}
          onWho={(value) => {
            setPrescriber(value);
            setNameError(null);
          }}
          onContact={setContact}
          onNotes={setNotes}
        />
      </div>
      {failed && (
        <p className="pf-error" role="alert">
          {t('profiles.clinical_save_failed')}
        </p>
      )}
    </RecordFormDialog>
  );
}

function DiagnosisItem({ diagnosis, onEdit, onDelete }: { diagnosis: Diagnostic; onEdit(): void; onDelete(): void }) {
  const { t } = useTranslation();
  const { formatDate } = useFormatters();
  const [expanded, setExpanded] = useState(false);
  const code = diagnosis.clinicalCode;
  const detailsId = useId();
  const who = diagnosis.isSelfDiagnoser ? t('profiles.self_diagnosed') : diagnosis.doctor;
  const line = [who, diagnosis.contact, formatDate(storedDayDate(diagnosis.date), STORED_DAY)].filter((x) => x).join(' • ');
  const title = code ? `${code.code} ${code.label}` : t('profiles.unknown_code');
  return (
    <RecordItem
      name={title}
      title={
        <span className="clin-item-title">
          {code && <strong className="clin-code">{code.code}</strong>} {code ? code.label : <em>{t('profiles.unknown_code')}</em>}
        </span>
      }
      marker={<span className={`clin-badge clin-status-${diagnosis.status}`}>{t(`profiles.diagnosis_status_${diagnosis.status}`)}</span>}
      onEdit={onEdit}
      onDelete={onDelete}
    >
      <p className="clin-item-line">{line}</p>
      {diagnosis.notes && <p className="clin-item-notes">{diagnosis.notes}</p>}
      {code && hasDetails(code) && (
        <>
          <button type="button" className="link-button clin-more" aria-expanded={expanded} aria-controls={detailsId} onClick={() => setExpanded((x) => !x)}>
            {expanded ? t('profiles.hide_code_details') : t('profiles.show_code_details')}
          </button>
          {expanded && (
            <div id={detailsId}>
              <CodeDetails code={code} />
            </div>
          )}
        </>
      )}
    </RecordItem>
  );
}

function MedicationItem({ medication, onEdit, onDelete }: { medication: Medication; onEdit(): void; onDelete(): void }) {
  const { t } = useTranslation();
  const { formatDate } = useFormatters();
  const who = medication.isSelfDiagnoser ? t('profiles.self_reported') : medication.prescriber;
  const line = [who, medication.contact, formatDate(storedDayDate(medication.date), STORED_DAY)].filter((x) => x).join(' • ');
  return (
    <RecordItem
      name={medication.name}
      title={<strong className="clin-item-title">{medication.name}</strong>}
      marker={
        <span className={`clin-badge ${medication.isActive ? 'clin-status-active' : 'clin-status-inactive'}`}>
          {medication.isActive ? t('profiles.medication_status_active') : t('profiles.medication_status_inactive')}
        </span>
      }
      onEdit={onEdit}
      onDelete={onDelete}
    >
      <p className="clin-item-line">{line}</p>
      {medication.notes && <p className="clin-item-notes">{medication.notes}</p>}
    </RecordItem>
  );
}

type Editing = { kind: 'diagnosis'; item: Diagnostic | null } | { kind: 'medication'; item: Medication | null };
type Deleting = { kind: 'diagnosis'; item: Diagnostic } | { kind: 'medication'; item: Medication };

/** Diagnoses coded from the built-in lists, and medications. */
export function DiagnosesTab({ profileId }: { profileId: string }) {
  const { t } = useTranslation();
  const { diagnoses, medications, status, load, deleteDiagnosis, deleteMedication, profileId: loadedFor } = useDiagnosesStore();
  const [editing, setEditing] = useState<Editing | null>(null);
  const [deleting, setDeleting] = useState<Deleting | null>(null);
  const [busy, setBusy] = useState(false);
  const addDiagnosis = useRef<HTMLButtonElement>(null);
  const addMedication = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    void load(profileId);
  }, [profileId, load]);

  const mine = loadedFor === profileId;
  const settled = mine && status !== 'loading';

  async function confirmDelete() {
    if (!deleting) return;
    setBusy(true);
    try {
      if (deleting.kind === 'diagnosis') await deleteDiagnosis(deleting.item.id);
      else await deleteMedication(deleting.item.id);
      snackbar.success(deleting.kind === 'diagnosis' ? t('profiles.diagnosis_deleted') : t('profiles.medication_deleted'));
      const back = deleting.kind === 'diagnosis' ? addDiagnosis : addMedication;
      setDeleting(null);
      // The item's own buttons are gone; the focus goes to its section.
      requestAnimationFrame(() => back.current?.focus());
    } catch {
      snackbar.error(t('profiles.clinical_delete_failed'));
    } finally {
      setBusy(false);
    }
  }

  return (
    <div className="clin-tab">
      {status === 'error' && (
        <p className="pf-error" role="alert">
          {t('profiles.clinical_load_failed')}
        </p>
      )}
      <RecordSection
        titleId="clin-diagnoses-title"
        title={t('profiles.diagnoses')}
        addLabel={t('profiles.add_diagnosis')}
        addRef={addDiagnosis}
        onAdd={() => setEditing({ kind: 'diagnosis', item: null })}
        emptyText={settled && diagnoses.length === 0 ? t('profiles.no_diagnoses') : null}
      >
        {mine &&
          diagnoses.map((d) => (
            <DiagnosisItem
              key={d.id}
              diagnosis={d}
              onEdit={() => setEditing({ kind: 'diagnosis', item: d })}
              onDelete={() => setDeleting({ kind: 'diagnosis', item: d })}
            />
          ))}
      </RecordSection>
      <RecordSection
        titleId="clin-medications-title"
        title={t('profiles.medications')}
        addLabel={t('profiles.add_medication')}
        addRef={addMedication}
        onAdd={() => setEditing({ kind: 'medication', item: null })}
        emptyText={settled && medications.length === 0 ? t('profiles.no_medications') : null}
      >
        {mine &&
          medications.map((m) => (
            <MedicationItem
              key={m.id}
              medication={m}
              onEdit={() => setEditing({ kind: 'medication', item: m })}
              onDelete={() => setDeleting({ kind: 'medication', item: m })}
            />
          ))}
      </RecordSection>
      {editing?.kind === 'diagnosis' && <DiagnosisDialog diagnosis={editing.item} onClose={() => setEditing(null)} />}
      {editing?.kind === 'medication' && <MedicationDialog medication={editing.item} onClose={() => setEditing(null)} />}
      {deleting && (
        <ConfirmDialog
          title={deleting.kind === 'diagnosis' ? t('profiles.delete_diagnosis') : t('profiles.delete_medication')}
          message={
            deleting.kind === 'diagnosis'
              ? t('profiles.confirm_delete_diagnosis', {
                  name: deleting.item.clinicalCode ? `${deleting.item.clinicalCode.code} ${deleting.item.clinicalCode.label}` : t('profiles.unknown_code'),
                })
              : t('profiles.confirm_delete_medication', { name: deleting.item.name })
          }
          confirmLabel={t('common.delete')}
          busy={busy}
          onCancel={() => setDeleting(null)}
          onConfirm={() => void confirmDelete()}
        />
      )}
    </div>
  );
}
