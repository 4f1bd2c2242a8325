import { useId } from 'react';
import { useFeatureTogglesStore, type FeatureToggleKey } from '../../core/settings/featureToggles';
import { setFeatureToggle } from './featureTogglesLoader';
import './featureToggleRow.css';

interface FeatureToggleRowProps {
  toggle: FeatureToggleKey;
  label: string;
  description?: string;
  /** A line under the label that says what the current position means. */
  stateText?: (on: boolean) => string;
}

/** A label, an optional description and a switch that saves at once. */
export function FeatureToggleRow({ toggle, label, description, stateText }: FeatureToggleRowProps) {
  const on = useFeatureTogglesStore((s) => s[toggle]);
  const labelId = useId();
  const detailId = useId();
  const lines = [description, stateText?.(on)].filter((line): line is string => Boolean(line));
  const lineIds = lines.map((_, i) => `${detailId}-${i}`);
  return (
    <div className="feature-toggle-row">
      <div className="feature-toggle-text">
        <span id={labelId} className="feature-toggle-label">
          {label}
        </span>
        {lines.map((line, i) => (
          <span key={lineIds[i]} id={lineIds[i]} className="feature-toggle-detail">
            {line}
          </span>
        ))}
      </div>
      <label className="feature-toggle-switch">
        <input
          type="checkbox"
          role="switch"
          checked={on}
          aria-labelledby={labelId}
          aria-describedby={lineIds.length > 0 ? lineIds.join(' ') : undefined}
          onChange={(e) => void setFeatureToggle(toggle, e.target.checked)}
        />
        <span aria-hidden="true" />
      </label>
    </div>
  );
}
