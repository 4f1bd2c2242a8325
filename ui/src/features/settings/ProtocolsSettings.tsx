import { useTranslation } from 'react-i18next';
import { ProtocolTemplateList } from '../protocols/templates/ProtocolTemplateList';
import { FeatureToggleRow } from './FeatureToggleRow';
import './settingsPage.css';

/** Settings → Protocols: the private-notes switch, then the protocol templates. */
export function ProtocolsSettings() {
  const { t } = useTranslation();
  return (
    <div className="settings-content">
      <h1 className="page-title">{t('settings.sidebar.protocols')}</h1>
      <section className="settings-section" aria-label={t('settings.features.private_protocol.label')}>
        <FeatureToggleRow
          toggle="privateProtocolEnabled"
          label={t('settings.features.private_protocol.label')}
          description={t('settings.features.private_protocol.description')}
        />
      </section>
      <section className="settings-section">
        <ProtocolTemplateList />
      </section>
    </div>
  );
}
