import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { createLogger } from '../../core/logging/logger';
import { useCatalogFormat } from '../services/useCatalogFormat';
import { QuantityControl } from './QuantityControl';
import { getCoverageProviders } from './sessionServicesCommands';
import type { CoverageProvider, CoverageWish, SessionDetail } from './types';

const log = createLogger('session-coverage');

/** A whole number without decimals, else one decimal. */
function unitsText(value: number, numberLocale: string): string {
  return new Intl.NumberFormat(numberLocale, { maximumFractionDigits: Number.isInteger(value) ? 0 : 1, minimumFractionDigits: Number.isInteger(value) ? 0 : 1 }).format(value);
}

interface CoverageBoxProps {
  detail: SessionDetail;
  readOnly: boolean;
  saving: boolean;
  /** The session's whole desired link list, one entry per provider. */
  onChange(wishes: CoverageWish[]): void;
}

/** Which coverage providers of the client this session draws on, and how many units each. */
export function CoverageBox({ detail, readOnly, saving, onChange }: CoverageBoxProps) {
  const { t } = useTranslation();
  const { numberLocale } = useCatalogFormat();
  const [providers, setProviders] = useState<CoverageProvider[]>([]);
  const [failed, setFailed] = useState(false);
  const [adding, setAdding] = useState(false);
  const profileId = detail.session.profileId;
  const links = detail.coverageProviders;
  // The remaining units move with every change of the links: read them again then.
  const linkKey = links.map((l) => `${l.coverageProviderId}:${l.useSessionCount}`).join(',');

  useEffect(() => {
    let live = true;
    getCoverageProviders(profileId)
      .then((list) => {
        if (!live) return;
        setProviders(list);
        setFailed(false);
      })
      .catch((e: unknown) => {
        log.warn('coverage providers could not be read', e);
        if (live) setFailed(true);
      });
    return () => {
      live = false;
    };
  }, [profileId, linkKey]);

  const used = new Set(links.map((l) => l.coverageProviderId));
  const available = providers.filter((p) => p.totalUnits > 0 && !used.has(p.id));
  if (links.length === 0 && available.length === 0) return null;

  const wishes = (): CoverageWish[] => links.map((l) => ({ coverageProviderId: l.coverageProviderId, useSessionCount: l.useSessionCount }));
  const units = detail.mainService?.units ?? 1;
  const remainingText = (p: CoverageProvider) =>
    t('session_services.remaining_units', { remaining: unitsText(p.remainingUnits, numberLocale), total: unitsText(p.totalUnits, numberLocale) });
  const add = (p: CoverageProvider) => {
    setAdding(false);
    onChange([...wishes(), { coverageProviderId: p.id, useSessionCount: units }]);
  };

  return (
    <section className="ssv-coverage" aria-label={t('session_services.coverage_providers')}>
      <h4>{t('session_services.coverage_providers')}</h4>
      {failed && <p className="ssv-field-error">{t('session_services.coverage_load_failed')}</p>}
      <ul className="ssv-coverage-list">
        {links.map((link) => {
          const provider = providers.find((p) => p.id === link.coverageProviderId);
          const name = provider?.name ?? `#${link.coverageProviderId}`;
          return (
            <li key={link.id} className="ssv-coverage-row">
              {readOnly ? (
                <span className="ssv-coverage-count">{unitsText(link.useSessionCount, numberLocale)}</span>
              ) : (
                <QuantityControl
                  label={t('session_services.units_used', { name })}
                  value={link.useSessionCount}
                  onChange={(count) =>
                    onChange(wishes().map((w) => (w.coverageProviderId === link.coverageProviderId ? { ...w, useSessionCount: count } : w)))
                  }
                />
              )}
              <span className="ssv-coverage-name">{name}</span>
              {provider && <span className="ssv-line-detail">{remainingText(provider)}</span>}
              {!readOnly && (
                <button
                  type="button"
                  className="ssv-icon-button"
                  aria-label={`${t('common.delete')}: ${name}`}
                  disabled={saving}
                  onClick={() => onChange(wishes().filter((w) => w.coverageProviderId !== link.coverageProviderId))}
                >
                  ×
                </button>
              )}
            </li>
          );
        })}
      </ul>
      {!readOnly && available.length === 1 && (
        <button type="button" className="button" disabled={saving} onClick={() => add(available[0]!)}>
          {t('session_services.add_coverage')}: {available[0]!.name} ({remainingText(available[0]!)})
        </button>
      )}
      {!readOnly && available.length > 1 && (
        <div className="ssv-coverage-add">
          <button type="button" className="button" aria-expanded={adding} disabled={saving} onClick={() => setAdding(!adding)}>
            {t('session_services.add_coverage')}
          </button>
          {adding && (
            <ul className="ssv-menu" role="menu">
              {available.map((p) => (
                <li role="none" key={p.id}>
                  <button type="button" role="menuitem" onClick={() => add(p)}>
                    {p.name} ({remainingText(p)})
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </section>
  );
}
