import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { ProfileListItem } from '../profiles/profileCommands';
import { useClientLabel } from './AppointmentForm';

interface ClientPickerProps {
  inputId: string;
  /** Active clients in the client list's order. */
  clients: ProfileListItem[];
  value: string;
  locked: boolean;
  describedBy?: string;
  onChange(profileId: string): void;
}

const matches = (p: ProfileListItem, query: string) => {
  const q = query.trim().toLocaleLowerCase();
  return q === '' || [p.firstName, p.lastName, p.codeName].some((text) => text.toLocaleLowerCase().includes(q));
};

/** Active clients, searched by first name, last name and code name; the current choice always stays listed. */
export function ClientPicker({ inputId, clients, value, locked, describedBy, onChange }: ClientPickerProps) {
  const { t } = useTranslation();
  const label = useClientLabel();
  const [query, setQuery] = useState('');
  const shown = clients.filter((p) => p.id === value || (p.isActive && matches(p, query)));
  return (
    <div className="calendar-client-picker">
      <input
        type="search"
        aria-label={t('calendar.client_search')}
        placeholder={t('calendar.client_search')}
        value={query}
        disabled={locked}
        maxLength={100}
        onChange={(e) => setQuery(e.target.value)}
      />
      <select
        id={inputId}
        size={Math.min(5, Math.max(2, shown.length + 1))}
        value={value}
        disabled={locked}
        aria-invalid={describedBy ? true : undefined}
        aria-describedby={describedBy}
        onChange={(e) => onChange(e.target.value)}
      >
        {shown.length === 0 && (
          <option value="" disabled>
            {t('calendar.client_none')}
          </option>
        )}
        {shown.map((p) => (
          <option key={p.id} value={p.id}>
            {label(p)}
          </option>
        ))}
      </select>
    </div>
  );
}
