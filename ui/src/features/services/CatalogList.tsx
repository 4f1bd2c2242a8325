import type { TFunction } from 'i18next';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { snackbar } from '../../shared/toasts/snackbar';
import { useServiceTemplatesStore } from '../service_templates/serviceTemplatesStore';
import { catalogStoreOf } from './catalogStore';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { ServiceEntryDialog } from './ServiceEntryDialog';
import { entryPrice, type CatalogEntry, type CatalogEntryOf, type CatalogKind } from './servicesCommands';
import { useCatalogFormat } from './useCatalogFormat';

type Editing<K extends CatalogKind> = { entry?: CatalogEntryOf<K> } | null;

/** The directory's short name ("GOP 2024"); a source the program does not know shows as it is. */
function directoryLabel(t: TFunction, source: CatalogEntry['source']): string {
  switch (source) {
    case 'gop':
      return t('directories.gop.label');
    case 'gop_2024':
      return t('directories.gop_2024.label');
    case 'gebueh':
      return t('directories.gebueh.label');
    case 'ebm':
      return t('directories.ebm.label');
    default:
      return source;
  }
}

/** One of the two catalog lists of the services settings page. */
export function CatalogList<K extends CatalogKind>({ kind }: { kind: K }) {
  const { t } = useTranslation();
  const format = useCatalogFormat();
  const useStore = catalogStoreOf(kind);
  const services = useStore((s) => s.services);
  const isLoading = useStore((s) => s.isLoading);
  const loaded = useStore((s) => s.loaded);
  const error = useStore((s) => s.error);
  const [editing, setEditing] = useState<Editing<K>>(null);
  const [deleting, setDeleting] = useState<CatalogEntryOf<K> | null>(null);
  const templates = useServiceTemplatesStore((s) => s.templates);
  const addButton = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    const store = useStore.getState();
    // Opening the main list also checks whether the defaults are still to be seeded.
    if (kind === 'main') void store.seedDefaultsIfNeeded();
    else void store.loadAll();
  }, [kind, useStore]);

  const headingId = `services-${kind}-heading`;
  const vatShort = t('services.vat_short', { context: format.regionContext });

  function detail(entry: CatalogEntry): string {
    const parts: string[] = [];
    if (entry.kind === 'main') {
      let money = format.formatCurrency(entryPrice(entry));
      if (entry.defaultMultiplier !== 1) {
        money += ` × ${format.formatNumber(entry.defaultMultiplier, { minimumFractionDigits: 1, maximumFractionDigits: 1 })}`;
      }
      parts.push(t('services.minutes', { count: entry.unitDurationMinutes }), money);
    } else {
      parts.push(format.formatCurrency(entryPrice(entry)));
    }
    if (entry.description) parts.push(entry.description);
    return parts.join(' · ');
  }

  async function toggle(entry: CatalogEntryOf<K>) {
    const ok = await useStore.getState().toggleActive(entry.id, !entry.isActive);
    if (!ok) snackbar.error(t('services.save_failed'));
  }

  async function confirmDelete() {
    const entry = deleting;
    setDeleting(null);
    if (!entry) return;
    if (await useStore.getState().remove(entry.id)) {
      snackbar.success(t('services.deleted', { title: entry.title }));
      // The templates lost their rows of this service with it.
      if (templatesUsing(entry.id) > 0) void useServiceTemplatesStore.getState().loadAll();
    } else {
      snackbar.error(t('services.delete_failed'));
    }
    deleteReturnFocus();
  }

  /** How many templates hold the service; they lose it when it is deleted. */
  function templatesUsing(id: string): number {
    return templates.filter((template) =>
      kind === 'main' ? template.mainService?.mainServiceId === id : template.additionalServices.some((a) => a.additionalServiceId === id),
    ).length;
  }

  /** After the dialog the focus goes to the section's add button, not the page. */
  function deleteReturnFocus() {
    addButton.current?.focus();
  }

  return (
    <section className="svc-section" aria-labelledby={headingId}>
      <div className="svc-section-head">
        <h2 id={headingId}>{t(kind === 'main' ? 'services.main_services' : 'services.additional_services')}</h2>
        <button ref={addButton} type="button" className="button" onClick={() => setEditing({})}>
          {t(kind === 'main' ? 'services.add_main_service' : 'services.add_additional_service')}
        </button>
      </div>
      {error && (
        <div className="svc-error" role="alert">
          <p>{t('services.load_failed')}</p>
          <p className="svc-error-detail">{error}</p>
        </div>
      )}
      {loaded && services.length === 0 && (
        <p className="svc-empty">{t(kind === 'main' ? 'services.no_main_services' : 'services.no_additional_services')}</p>
      )}
      {!loaded && isLoading && <p className="svc-empty">{t('services.loading')}</p>}
      <ul className="svc-list" aria-labelledby={headingId}>
        {services.map((entry) => {
          const imported = entry.source !== 'custom';
          const activeLabel = entry.isActive ? t('services.confirm_deactivate') : t('services.active');
          return (
            <li key={entry.id} className={entry.isActive ? 'svc-row' : 'svc-row svc-row-inactive'}>
              <div className="svc-row-main">
                <div className="svc-row-title">
                  <span className="svc-title">{entry.title}</span>
                  {imported && (
                    <span className="svc-chip">
                      {t('directories.source_chip', { directory: directoryLabel(t, entry.source), code: entry.sourceCode ?? '' })}
                    </span>
                  )}
                  {entry.taxRate != null && entry.taxRate > 0 && (
                    <span className="svc-badge">
                      {Math.round(entry.taxRate * 100)} % {vatShort}
                    </span>
                  )}
                  {!entry.isActive && <span className="svc-badge svc-badge-muted">{t('services.inactive')}</span>}
                </div>
                <p className="svc-row-detail">{detail(entry)}</p>
              </div>
              <div className="svc-row-actions">
                {imported && (
                  <button type="button" className="button svc-small" disabled title={t('services.reset_not_available')}>
                    {t('services.reset_to_directory')}
                  </button>
                )}
                <label className="svc-switch" title={activeLabel}>
                  <input
                    type="checkbox"
                    role="switch"
                    checked={entry.isActive}
                    aria-label={`${entry.title}: ${t('services.active')}`}
                    onChange={() => void toggle(entry)}
                  />
                  <span aria-hidden="true" />
                </label>
                <button type="button" className="button svc-small" onClick={() => setEditing({ entry })} aria-label={`${t('common.edit')}: ${entry.title}`}>
                  {t('common.edit')}
                </button>
                <button
                  type="button"
                  className="button svc-small svc-danger"
                  onClick={() => setDeleting(entry)}
                  aria-label={`${t('common.delete')}: ${entry.title}`}
                >
                  {t('common.delete')}
                </button>
              </div>
            </li>
          );
        })}
      </ul>
      {editing && <ServiceEntryDialog kind={kind} entry={editing.entry} onClose={() => setEditing(null)} />}
      {deleting && (
        <ConfirmDialog
          title={t('services.confirm_delete_title', { title: deleting.title })}
          message={
            templatesUsing(deleting.id) > 0
              ? `${t('services.used_by_templates', { count: templatesUsing(deleting.id) })} ${t('services.confirm_delete')}`
              : t('services.confirm_delete')
          }
          confirmLabel={t('common.delete')}
          onConfirm={() => void confirmDelete()}
          onCancel={() => setDeleting(null)}
        />
      )}
    </section>
  );
}
