import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CommandError } from '../../core/invoke';
import { createLogger } from '../../core/logging/logger';
import { snackbar } from '../../shared/toasts/snackbar';
import { catalogStoreOf, useAdditionalServicesStore, useMainServicesStore } from '../services/catalogStore';
import type { CatalogKind } from '../services/servicesCommands';
import { useCatalogFormat } from '../services/useCatalogFormat';
import { useServiceTemplatesStore } from '../service_templates/serviceTemplatesStore';
import { AdditionalServiceRow } from './AdditionalServiceRow';
import { CoverageBox } from './CoverageBox';
import { DirectoryBadge, moneyOf, sourceSupportsMultiplier, useLineDetail, VatBadge } from './formatting';
import { MultiplierControls } from './MultiplierControls';
import { QuantityControl } from './QuantityControl';
import { blankLine, ServiceEditDialog, type EditableLine, type LineInput } from './ServiceEditDialog';
import { AdditionalServiceSearch, MainServiceInlinePicker, useLoadedCatalogs } from './ServicePickers';
import * as commands from './sessionServicesCommands';
import { TemplatePicker } from './TemplatePicker';
import type { AdditionalLineInput, LineKind, MainLineInput, SessionDetail } from './types';
import './sessionServices.css';

const log = createLogger('session-services');

export interface SessionServicesEditorProps {
  detail: SessionDetail;
  /** Every write answers the session's new detail; the owner stores it (and the list's amount). */
  onDetailChange(detail: SessionDetail): void;
}

interface DialogState {
  kind: LineKind;
  mode: 'create' | 'edit';
  line: EditableLine;
}

/** The services of one session: template, main line, additional lines, totals and coverage. */
export function SessionServicesEditor({ detail, onDetailChange }: SessionServicesEditorProps) {
  const { t } = useTranslation();
  const format = useCatalogFormat();
  const lineDetail = useLineDetail();
  const { session, mainService: main, additionalServices, totals } = detail;
  const readOnly = session.isBilledOrInvoiced;
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [dialog, setDialog] = useState<DialogState | null>(null);
  const templates = useServiceTemplatesStore((s) => s.templates);
  const templatesLoaded = useServiceTemplatesStore((s) => s.loaded);
  const mainCatalog = useMainServicesStore((s) => s.services);
  const additionalCatalog = useAdditionalServicesStore((s) => s.services);
  // Sessions whose default template was applied (or refused with "No template") while open.
  const defaultHandled = useRef(new Set<string>());
  // Factor options and "Save to catalog" need the catalog entries, also on a billed session.
  useLoadedCatalogs();
  const latest = useRef(detail);
  latest.current = detail;

  useEffect(() => {
    const store = useServiceTemplatesStore.getState();
    if (!store.loaded && !store.isLoading) void store.loadAll();
  }, []);

  async function run(write: () => Promise<SessionDetail>): Promise<boolean> {
    setSaving(true);
    try {
      onDetailChange(await write());
      setError(null);
      return true;
    } catch (e) {
      if (!(e instanceof CommandError && e.expected)) log.error('session services write failed', e);
      const billed = e instanceof CommandError && (e.code === 'SESSION_BILLED' || e.code === 'SESSION_ALREADY_BILLED');
      setError(billed ? t('session_services.billed_read_only') : t('session_services.save_failed'));
      return false;
    } finally {
      setSaving(false);
    }
  }

  const sessionId = session.id;
  const isBare = session.templateChoice === 'untouched' && !readOnly && !main && additionalServices.length === 0;
  const hasDefault = templates.some((tp) => tp.isDefault);
  useEffect(() => {
    if (!isBare || !templatesLoaded || !hasDefault || defaultHandled.current.has(sessionId)) return;
    defaultHandled.current.add(sessionId);
    setSaving(true);
    commands
      .applyDefaultTemplate(sessionId)
      .then((answer) => {
        if (answer.applied && latest.current.session.id === sessionId) onDetailChange(answer.detail);
      })
      .catch((e: unknown) => log.warn('default template not applied', e))
      .finally(() => setSaving(false));
  }, [isBare, templatesLoaded, hasDefault, sessionId, onDetailChange]);

  const mainEntry = main?.mainServiceId ? mainCatalog.find((s) => s.id === main.mainServiceId) : undefined;
  const additionalEntry = (id: string | null) => (id ? additionalCatalog.find((s) => s.id === id) : undefined);

  async function saveToCatalog(kind: CatalogKind, catalogId: string, input: LineInput) {
    const store = catalogStoreOf(kind);
    if (!store.getState().loaded) await store.getState().loadAll();
    const entry = store.getState().services.find((s) => s.id === catalogId);
    // The catalog's tax paragraph and factor stay; the session's line is saved already either way.
    const outcome = entry
      ? await store.getState().update(catalogId, {
          title: input.title,
          description: input.description ?? '',
          price: String('pricePerUnit' in input ? input.pricePerUnit : input.price),
          unitDurationMinutes: 'pricePerUnit' in input ? String(input.unitDurationMinutes ?? 1) : undefined,
          taxRate: input.taxRate ?? null,
          taxParagraph: entry.taxParagraph ?? '',
        })
      : { ok: false as const };
    if (!outcome.ok) snackbar.error(t('session_services.catalog_update_failed'));
  }

  async function saveDialog(state: DialogState, input: LineInput, toCatalog: boolean): Promise<boolean> {
    const { kind, mode, line } = state;
    const saved = await run(() => {
      if (kind === 'main') {
        const mainInput = input as MainLineInput;
        return mode === 'create' ? commands.setMainService(sessionId, mainInput) : commands.updateMainService(sessionId, mainInput);
      }
      const additional = input as AdditionalLineInput;
      if (mode === 'create') {
        const { displayOrder: _order, ...rest } = additional;
        return commands.addAdditionalService(sessionId, rest);
      }
      return commands.updateAdditionalService(line.id, additional);
    });
    const catalogId = kind === 'main' ? (input as MainLineInput).mainServiceId : (input as AdditionalLineInput).additionalServiceId;
    if (saved && toCatalog && catalogId) await saveToCatalog(kind, catalogId, input);
    return saved;
  }

  const updateMain = (patch: Partial<MainLineInput>) => main && run(() => commands.updateMainService(sessionId, { ...commands.mainLineInput(main), ...patch }));
  const updateAdditional = (id: string, patch: Partial<AdditionalLineInput>) => {
    const line = additionalServices.find((l) => l.id === id);
    if (line) void run(() => commands.updateAdditionalService(id, { ...commands.additionalLineInput(line), ...patch }));
  };

  const vatPositive = moneyOf(totals.vat) > 0;
  const vatLabel = t('services.vat_short', { context: format.regionContext });
  const lines = [...additionalServices].sort((a, b) => a.displayOrder - b.displayOrder);

  return (
    <section className="ssv-editor" aria-busy={saving || undefined}>
      <header className="ssv-header">
        <h3>{t('session_services.services_tab')}</h3>
        {!readOnly && (
          <TemplatePicker
            detail={detail}
            templates={templates}
            disabled={saving}
            onApply={(templateId) => void run(() => commands.applyTemplate(sessionId, templateId))}
            onNone={() => {
              defaultHandled.current.add(sessionId);
              void run(() => commands.chooseNoTemplate(sessionId));
            }}
          />
        )}
      </header>
      {readOnly && <p className="ssv-note">{t('session_services.billed_read_only')}</p>}
      {error && (
        <p className="ssv-field-error" role="alert">
          {error}
        </p>
      )}

      <div className="ssv-section" role="group" aria-label={t('session_services.main_service')}>
        <h4>{t('session_services.main_service')}</h4>
        <div className="ssv-main-row">
          {main && (
            <QuantityControl
              label={t('session_services.units')}
              value={main.units}
              disabled={readOnly}
              onChange={(units) => void updateMain({ units })}
            />
          )}
          {readOnly ? (
            main && (
              <div className="ssv-readonly-line">
                <span className="ssv-line-title">
                  {main.title} <DirectoryBadge source={main.source} sourceCode={main.sourceCode} /> <VatBadge taxRate={main.taxRate} />
                </span>
                <span className="ssv-line-detail">{lineDetail(main.unitDurationMinutes, main.pricePerUnit, main.multiplier)}</span>
              </div>
            )
          ) : (
            <>
              <MainServiceInlinePicker
                line={main}
                disabled={saving}
                onPick={(service) => void run(() => commands.setMainServiceFromCatalog(sessionId, service.id))}
                onCreateNew={() => setDialog({ kind: 'main', mode: 'create', line: blankLine('main') })}
              />
              {main && (
                <button type="button" className="button" disabled={saving} onClick={() => setDialog({ kind: 'main', mode: 'edit', line: main })}>
                  {t('common.edit')}
                </button>
              )}
            </>
          )}
          {main && (
            <span className="ssv-amount" data-testid="main-net">
              {format.formatCurrency(moneyOf(main.lineNet))}
            </span>
          )}
        </div>
        {main && sourceSupportsMultiplier(main.source) && mainEntry && (
          <MultiplierControls
            multiplier={main.multiplier}
            reason={main.reason}
            options={mainEntry.multiplierOptions}
            disabled={readOnly || saving}
            onSave={(multiplier, reason) => void updateMain({ multiplier, reason })}
          />
        )}
      </div>

      <div className="ssv-section" role="group" aria-label={t('session_services.additional_services')}>
        <h4>{t('session_services.additional_services')}</h4>
        {!readOnly && (
          <AdditionalServiceSearch
            usedIds={additionalServices.flatMap((l) => (l.additionalServiceId ? [l.additionalServiceId] : []))}
            disabled={saving}
            onPick={(service) => void run(() => commands.addAdditionalServiceFromCatalog(sessionId, service.id))}
            onCreateNew={() => setDialog({ kind: 'additional', mode: 'create', line: blankLine('additional', additionalServices.length) })}
          />
        )}
        {lines.length === 0 ? (
          <p className="ssv-empty">{t('session_services.no_additional_services')}</p>
        ) : (
          <ul className="ssv-rows">
            {lines.map((line) => {
              const entry = additionalEntry(line.additionalServiceId);
              return (
                <AdditionalServiceRow
                  key={line.id}
                  line={line}
                  readOnly={readOnly}
                  saving={saving}
                  catalogExists={!!entry}
                  catalogOptions={entry?.multiplierOptions}
                  onToggle={(isSelected) => updateAdditional(line.id, { isSelected })}
                  onQuantity={(quantity) => updateAdditional(line.id, { quantity })}
                  onMultiplier={(multiplier, reason) => updateAdditional(line.id, { multiplier, reason })}
                  onEdit={() => setDialog({ kind: 'additional', mode: 'edit', line })}
                  onDelete={() => void run(() => commands.deleteAdditionalService(line.id))}
                />
              );
            })}
          </ul>
        )}
      </div>

      <dl className="ssv-totals">
        {vatPositive && (
          <>
            <dt>{t('session_services.net_total')}</dt>
            <dd data-testid="total-net">{format.formatCurrency(moneyOf(totals.net))}</dd>
            <dt>{vatLabel}</dt>
            <dd data-testid="total-vat">{format.formatCurrency(moneyOf(totals.vat))}</dd>
          </>
        )}
        <dt>{t('session_services.total')}</dt>
        <dd data-testid="total-gross">{format.formatCurrency(moneyOf(totals.gross))}</dd>
      </dl>

      <CoverageBox
        detail={detail}
        readOnly={readOnly}
        saving={saving}
        onChange={(wishes) => void run(() => commands.setCoverageProviders(sessionId, wishes))}
      />

      {dialog && !readOnly && (
        <ServiceEditDialog
          kind={dialog.kind}
          mode={dialog.mode}
          line={dialog.line}
          multiplierOptions={
            dialog.kind === 'main'
              ? mainEntry?.multiplierOptions
              : additionalEntry('additionalServiceId' in dialog.line ? dialog.line.additionalServiceId : null)?.multiplierOptions
          }
          onSave={(input, toCatalog) => saveDialog(dialog, input, toCatalog)}
          onRemove={
            dialog.mode === 'edit'
              ? () => {
                  const { kind, line } = dialog;
                  setDialog(null);
                  void run(() => (kind === 'main' ? commands.removeMainService(sessionId) : commands.deleteAdditionalService(line.id)));
                }
              : undefined
          }
          onClose={() => setDialog(null)}
        />
      )}
    </section>
  );
}
