import { lazy, Suspense, useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useFormatters } from '../../core/session/formatting';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { STORED_DAY, storedDayDate, storedDayIso, todayLocalIso } from '../../shared/format/calendarDay';
import { snackbar } from '../../shared/toasts/snackbar';
import type { Goal, ProfileMetric, TherapeuticEvent } from './clinicalCommands';
import { RecordDayField } from './RecordDayField';
import { RecordFormDialog } from './RecordFormDialog';
import { RecordItem } from './RecordItem';
import { RecordNameField } from './RecordNameField';
import { RecordNotesField } from './RecordNotesField';
import { RecordSection } from './RecordSection';
import { MAX_METRICS_PER_PROFILE, useTherapyStore } from './therapyStore';
import './clinical.css';

// The chart library is large: it loads when the chart is first shown, not at start-up.
const MetricChart = lazy(() => import('./MetricChart').then((m) => ({ default: m.MetricChart })));

interface RecordDraft {
  title: string;
  description: string;
  /** Only events carry a day. */
  date?: string;
}

/** Title, description and (for events) a day: the one form goals and events share. */
function RecordDialog({
  title,
  initial,
  onSave,
  onClose,
}: {
  title: string;
  initial: RecordDraft;
  onSave(draft: RecordDraft): Promise<void>;
  onClose(): void;
}) {
  const { t } = useTranslation();
  const ids = useId();
  const titleInput = useRef<HTMLInputElement>(null);
  const [draft, setDraft] = useState(initial);
  const [titleMissing, setTitleMissing] = useState(false);
  const [dateMissing, setDateMissing] = useState(false);
  const [failed, setFailed] = useState(false);
  const [busy, setBusy] = useState(false);

  async function save() {
    if (draft.title.trim() === '') {
      setTitleMissing(true);
      titleInput.current?.focus();
      return;
    }
    if (draft.date === '') {
      setDateMissing(true);
      return;
    }
    setBusy(true);
    setFailed(false);
    try {
      await onSave({ ...draft, title: draft.title.trim() });
      onClose();
    } catch {
      setBusy(false);
      setFailed(true);
    }
  }

  return (
    <RecordFormDialog title={title} busy={busy} onSave={() => void save()} onClose={onClose}>
      <form
        className="clin-form"
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <RecordNameField
          id={`${ids}-title`}
          label={t('profiles.record_title')}
          inputRef={titleInput}
          value={draft.title}
          maxLength={500}
          error={titleMissing ? t('profiles.record_title_required') : null}
          onChange={(title) => {
            setDraft({ ...draft, title });
            setTitleMissing(false);
          }}
        />
        {draft.date !== undefined && (
          <RecordDayField
            id={`${ids}-date`}
            label={t('profiles.event_date')}
            value={draft.date}
            missing={dateMissing}
            onChange={(date) => {
              setDraft({ ...draft, date });
              setDateMissing(false);
            }}
          />
        )}
        <RecordNotesField
          id={`${ids}-description`}
          label={t('profiles.record_description')}
          value={draft.description}
          onChange={(description) => setDraft({ ...draft, description })}
        />
        {failed && (
          <p className="pf-error" role="alert">
            {t('profiles.clinical_save_failed')}
          </p>
        )}
      </form>
    </RecordFormDialog>
  );
}

const descriptionOf = (text: string) => (text.trim() === '' ? null : text);

type Deleting = { kind: 'goal'; item: Goal } | { kind: 'event'; item: TherapeuticEvent } | { kind: 'metric'; item: ProfileMetric };

function GoalsSection({ onDelete }: { onDelete(target: Deleting): void }) {
  const { t } = useTranslation();
  const { formatDate } = useFormatters();
  const { goals, saveGoal, markGoalAchieved, unmarkGoal } = useTherapyStore();
  const [editing, setEditing] = useState<Goal | 'new' | null>(null);

  async function toggle(goal: Goal) {
    try {
      if (goal.isAchieved) await unmarkGoal(goal.id);
      else await markGoalAchieved(goal.id);
      snackbar.success(goal.isAchieved ? t('profiles.goal_reopened', { title: goal.title }) : t('profiles.goal_achieved_saved', { title: goal.title }));
    } catch {
      snackbar.error(t('profiles.clinical_save_failed'));
    }
  }

  return (
    <>
      <RecordSection
        titleId="clin-goals-title"
        title={t('profiles.goals')}
        addLabel={t('profiles.add_goal')}
        onAdd={() => setEditing('new')}
        emptyText={goals.length === 0 ? t('profiles.no_goals') : null}
      >
        {goals.map((goal) => (
          <RecordItem
            key={goal.id}
            name={goal.title}
            achieved={goal.isAchieved}
            title={<strong className="clin-item-title">{goal.title}</strong>}
            marker={goal.isAchieved && <span className="clin-badge clin-status-active">{t('profiles.achieved')}</span>}
            actions={
              <button type="button" className="link-button" onClick={() => void toggle(goal)}>
                {goal.isAchieved ? t('profiles.unmark_achieved') : t('profiles.mark_achieved')}
              </button>
            }
            onEdit={() => setEditing(goal)}
            onDelete={() => onDelete({ kind: 'goal', item: goal })}
          >
            <p className="clin-item-line">
              {t('profiles.created')}: {formatDate(new Date(goal.createdAt * 1000))}
              {goal.isAchieved && goal.achievedDate !== null && (
                <>
                  {' • '}
                  {t('profiles.achieved')}: {formatDate(storedDayDate(goal.achievedDate), STORED_DAY)}
                </>
              )}
            </p>
            {goal.description && <p className="clin-item-notes">{goal.description}</p>}
          </RecordItem>
        ))}
      </RecordSection>
      {editing && (
        <RecordDialog
          title={editing === 'new' ? t('profiles.add_goal') : t('profiles.edit_goal')}
          initial={editing === 'new' ? { title: '', description: '' } : { title: editing.title, description: editing.description ?? '' }}
          onSave={async (draft) => {
            await saveGoal(editing === 'new' ? null : editing.id, { title: draft.title, description: descriptionOf(draft.description) });
            snackbar.success(t('profiles.goal_saved'));
          }}
          onClose={() => setEditing(null)}
        />
      )}
    </>
  );
}

function EventsSection({ onDelete }: { onDelete(target: Deleting): void }) {
  const { t } = useTranslation();
  const { formatDate } = useFormatters();
  const { events, saveEvent } = useTherapyStore();
  const [editing, setEditing] = useState<TherapeuticEvent | 'new' | null>(null);
  return (
    <>
      <RecordSection
        titleId="clin-events-title"
        title={t('profiles.events')}
        addLabel={t('profiles.add_event')}
        onAdd={() => setEditing('new')}
        emptyText={events.length === 0 ? t('profiles.no_events') : null}
      >
        {events.map((event) => (
          <RecordItem
            key={event.id}
            name={event.title}
            title={<strong className="clin-item-title">{event.title}</strong>}
            marker={<span className="clin-item-date">{formatDate(storedDayDate(event.eventDate), STORED_DAY)}</span>}
            onEdit={() => setEditing(event)}
            onDelete={() => onDelete({ kind: 'event', item: event })}
          >
            {event.description && <p className="clin-item-notes">{event.description}</p>}
          </RecordItem>
        ))}
      </RecordSection>
      {editing && (
        <RecordDialog
          title={editing === 'new' ? t('profiles.add_event') : t('profiles.edit_event')}
          initial={
            editing === 'new'
              ? { title: '', description: '', date: todayLocalIso() }
              : { title: editing.title, description: editing.description ?? '', date: storedDayIso(editing.eventDate) }
          }
          onSave={async (draft) => {
            await saveEvent(editing === 'new' ? null : editing.id, {
              title: draft.title,
              eventDate: draft.date,
              description: descriptionOf(draft.description),
            });
            snackbar.success(t('profiles.event_saved'));
          }}
          onClose={() => setEditing(null)}
        />
      )}
    </>
  );
}

/** A one-line name input that saves on Enter and gives up on Escape. */
function NameInput({
  label,
  initial,
  onSave,
  onCancel,
}: {
  label: string;
  initial: string;
  onSave(name: string): Promise<void>;
  onCancel(): void;
}) {
  const { t } = useTranslation();
  const [name, setName] = useState(initial);
  const [failed, setFailed] = useState(false);
  const [busy, setBusy] = useState(false);
  async function save() {
    const trimmed = name.trim();
    if (trimmed === '' || busy) return;
    setBusy(true);
    try {
      await onSave(trimmed);
    } catch {
      setFailed(true);
      setBusy(false);
    }
  }
  function onKeyDown(e: KeyboardEvent<HTMLInputElement>) {
    if (e.key === 'Enter') {
      e.preventDefault();
      void save();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      onCancel();
    }
  }
  return (
    <div className="clin-name-input">
      <input className="pf-input" aria-label={label} value={name} maxLength={200} autoFocus onChange={(e) => setName(e.target.value)} onKeyDown={onKeyDown} />
      <button type="button" className="button" onClick={onCancel} disabled={busy}>
        {t('common.cancel')}
      </button>
      <button type="button" className="button button-primary" onClick={() => void save()} disabled={busy || name.trim() === ''}>
        {t('common.save')}
      </button>
      {failed && (
        <p className="pf-error" role="alert">
          {t('profiles.clinical_save_failed')}
        </p>
      )}
    </div>
  );
}

function MetricsSection({ onDelete }: { onDelete(target: Deleting): void }) {
  const { t } = useTranslation();
  const { metrics, templates, history, addMetric, renameMetric, initializeMetrics } = useTherapyStore();
  const [editing, setEditing] = useState<ProfileMetric | 'new' | null>(null);
  const addButton = useRef<HTMLButtonElement>(null);
  const full = metrics.length >= MAX_METRICS_PER_PROFILE;

  /** Back to the first of the given places that is there (the add button is gone at ten metrics). */
  function close(...places: ('add' | string)[]) {
    setEditing(null);
    requestAnimationFrame(() => {
      for (const place of places) {
        const target = place === 'add' ? addButton.current : document.getElementById(`metric-rename-${place}`);
        if (target) return target.focus();
      }
    });
  }

  return (
    <section className="clin-section" aria-labelledby="clin-metrics-title">
      <div className="pf-section-head">
        <h2 id="clin-metrics-title" className="pf-section-title">
          {t('profiles.metrics')}
        </h2>
        <span className="clin-head-actions">
          {metrics.length === 0 && templates.length > 0 && (
            <button
              type="button"
              className="button"
              onClick={() => void initializeMetrics().catch(() => snackbar.error(t('profiles.clinical_save_failed')))}
            >
              {t('profiles.init_from_templates')}
            </button>
          )}
          {!full && editing === null && (
            <button ref={addButton} type="button" className="button" onClick={() => setEditing('new')}>
              {t('profiles.add_metric')}
            </button>
          )}
        </span>
      </div>
      {full && <p className="clin-empty">{t('profiles.metrics_full', { count: MAX_METRICS_PER_PROFILE })}</p>}
      {editing === 'new' && (
        <NameInput
          label={t('profiles.metric_name')}
          initial=""
          onSave={async (name) => {
            const added = await addMetric(name);
            // At ten metrics the add button is gone: the new metric takes the focus then.
            close('add', added.id);
          }}
          onCancel={() => close('add', metrics[0]?.id ?? '')}
        />
      )}
      {metrics.length === 0 && editing !== 'new' && <p className="clin-empty">{t('profiles.no_metrics')}</p>}
      <ul className="clin-chips">
        {metrics.map((metric) =>
          editing !== 'new' && editing?.id === metric.id ? (
            <li key={metric.id}>
              <NameInput
                label={t('profiles.metric_name')}
                initial={metric.name}
                onSave={async (name) => {
                  await renameMetric(metric.id, name);
                  close(metric.id, 'add');
                }}
                onCancel={() => close(metric.id, 'add')}
              />
            </li>
          ) : (
            <li key={metric.id} className="clin-chip">
              <span>{metric.name}</span>
              <button
                id={`metric-rename-${metric.id}`}
                type="button"
                className="link-button"
                aria-label={t('profiles.rename_named', { name: metric.name })}
                onClick={() => setEditing(metric)}
              >
                {t('common.edit')}
              </button>
              <button
                type="button"
                className="link-button clin-delete"
                aria-label={t('profiles.delete_named', { name: metric.name })}
                onClick={() => onDelete({ kind: 'metric', item: metric })}
              >
                {t('common.delete')}
              </button>
            </li>
          ),
        )}
      </ul>
      <Suspense fallback={<p className="clin-empty">{t('profiles.loading')}</p>}>
        <MetricChart history={history} />
      </Suspense>
    </section>
  );
}

/** Goals, therapeutic events and the rating scales with their chart. */
export function TherapeuticToolsTab({ profileId }: { profileId: string }) {
  const { t } = useTranslation();
  const { status, load, deleteGoal, deleteEvent, deleteMetric, profileId: loadedFor } = useTherapyStore();
  const [deleting, setDeleting] = useState<Deleting | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    void load(profileId);
  }, [profileId, load]);

  async function confirmDelete() {
    if (!deleting) return;
    setBusy(true);
    try {
      if (deleting.kind === 'goal') await deleteGoal(deleting.item.id);
      else if (deleting.kind === 'event') await deleteEvent(deleting.item.id);
      else await deleteMetric(deleting.item.id);
      const section = deleting.kind === 'goal' ? 'clin-goals-title' : deleting.kind === 'event' ? 'clin-events-title' : 'clin-metrics-title';
      setDeleting(null);
      // The item's buttons are gone: the focus goes to its section's first button.
      requestAnimationFrame(() => {
        const head = document.getElementById(section)?.parentElement;
        head?.querySelector<HTMLButtonElement>('button')?.focus();
      });
    } catch {
      snackbar.error(t('profiles.clinical_delete_failed'));
    } finally {
      setBusy(false);
    }
  }

  if (loadedFor !== profileId) {
    return <p className="clin-empty">{t('profiles.loading')}</p>;
  }

  const deleteName = deleting ? ('title' in deleting.item ? deleting.item.title : deleting.item.name) : '';
  const deleteText = {
    goal: ['profiles.delete_goal', 'profiles.confirm_delete_goal'],
    event: ['profiles.delete_event', 'profiles.confirm_delete_event'],
    metric: ['profiles.delete_metric', 'profiles.confirm_delete_metric'],
  } as const;

  return (
    <div className="clin-tab">
      {status === 'error' && (
        <p className="pf-error" role="alert">
          {t('profiles.clinical_load_failed')}
        </p>
      )}
      <GoalsSection onDelete={setDeleting} />
      <EventsSection onDelete={setDeleting} />
      <MetricsSection onDelete={setDeleting} />
      {deleting && (
        <ConfirmDialog
          title={t(deleteText[deleting.kind][0])}
          message={t(deleteText[deleting.kind][1], { name: deleteName })}
          confirmLabel={t('common.delete')}
          busy={busy}
          onCancel={() => setDeleting(null)}
          onConfirm={() => void confirmDelete()}
        />
      )}
    </div>
  );
}
