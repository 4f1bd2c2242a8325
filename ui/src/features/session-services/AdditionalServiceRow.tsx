import { useTranslation } from 'react-i18next';
import type { MultiplierOption } from '../services/servicesCommands';
import { useCatalogFormat } from '../services/useCatalogFormat';
import { DirectoryBadge, moneyOf, sourceSupportsMultiplier, VatBadge } from './formatting';
import { MultiplierControls } from './MultiplierControls';
import { QuantityControl } from './QuantityControl';
import type { SessionAdditionalLine } from './types';

interface AdditionalServiceRowProps {
  line: SessionAdditionalLine;
  readOnly: boolean;
  saving: boolean;
  /** Present when the line's catalog entry still exists: its factor options. */
  catalogOptions: MultiplierOption[] | null | undefined;
  catalogExists: boolean;
  onToggle(selected: boolean): void;
  onQuantity(quantity: number): void;
  onMultiplier(multiplier: number, reason: string | null): void;
  onEdit(): void;
  onDelete(): void;
}

/** One additional line: an unselected one is faded and counts in no total, but shows its own. */
export function AdditionalServiceRow(props: AdditionalServiceRowProps) {
  const { line, readOnly, saving } = props;
  const { t } = useTranslation();
  const format = useCatalogFormat();
  const locked = readOnly || saving;
  const quantityLabel = `${t('session_services.quantity')}: ${line.title}`;
  return (
    <li className={line.isSelected ? 'ssv-row' : 'ssv-row ssv-row-unselected'} data-testid="additional-line">
      <div className="ssv-row-main">
        <input
          type="checkbox"
          aria-label={t('session_services.include_line', { title: line.title })}
          checked={line.isSelected}
          disabled={locked}
          onChange={(e) => props.onToggle(e.target.checked)}
        />
        {/* Not locked while saving: the field keeps its focus and draft during the write. */}
        <QuantityControl label={quantityLabel} value={line.quantity} disabled={readOnly} onChange={props.onQuantity} />
        <span className="ssv-line-title">
          {line.title} <DirectoryBadge source={line.source} sourceCode={line.sourceCode} /> <VatBadge taxRate={line.taxRate} />
        </span>
        <span className="ssv-amount" data-testid="line-net">
          {format.formatCurrency(moneyOf(line.lineNet))}
        </span>
        {!readOnly && (
          <>
            <button type="button" className="ssv-icon-button" disabled={saving} aria-label={t('session_services.edit_line', { title: line.title })} onClick={props.onEdit}>
              ✎
            </button>
            <button type="button" className="ssv-icon-button" disabled={saving} aria-label={t('session_services.delete_line', { title: line.title })} onClick={props.onDelete}>
              ×
            </button>
          </>
        )}
      </div>
      {sourceSupportsMultiplier(line.source) && props.catalogExists && (
        <MultiplierControls
          multiplier={line.multiplier}
          reason={line.reason}
          options={props.catalogOptions ?? null}
          disabled={locked}
          onSave={props.onMultiplier}
        />
      )}
    </li>
  );
}
