import { useTranslation } from 'react-i18next';
import { ROUTE_TABS, useTabParam, type TabOf } from '../../core/navigation/routeTabs';
import { focusContentZone } from '../../shared/focus/focusZones';
import { useListKeyboardNav } from '../../shared/focus/useListKeyboardNav';
import type { SessionDetail } from './sessionCommands';
import { SessionGeneralTab } from './SessionGeneralTab';
import { DocumentsTab } from '../documents/DocumentsTab';

type SessionTab = TabOf<'session'>;

const TAB_LABELS: Record<SessionTab, 'sessions.general_tab' | 'sessions.protocol_tab' | 'sessions.documents_tab'> = {
  general: 'sessions.general_tab',
  protocol: 'sessions.protocol_tab',
  documents: 'sessions.documents_tab',
};

/** Protocol and documents arrive later; until then the tab says so plainly. */
function ComesLater({ tab }: { tab: 'protocol' | 'documents' }) {
  const { t } = useTranslation();
  return (
    <section className="session-comes-later" aria-label={t(TAB_LABELS[tab])}>
      <h2 className="session-section-title">{t(TAB_LABELS[tab])}</h2>
      <p>{t(`sessions.${tab}_comes_later`)}</p>
    </section>
  );
}

/** General, protocol and documents (search key `tab`); another session keeps the tab. */
export function SessionTabs({ detail }: { detail: SessionDetail }) {
  const { t } = useTranslation();
  const [tab, setTab] = useTabParam('session');
  const tabs = ROUTE_TABS.session;
  const nav = useListKeyboardNav(tabs.length, {
    orientation: 'horizontal',
    selectedIndex: tabs.indexOf(tab),
    onActivate: (i) => setTab(tabs[i]!),
    onExit: (direction) => {
      if (direction === 'left') focusContentZone();
    },
  });
  return (
    <div className="session-tabs">
      <div role="tablist" aria-label={t('sessions.tabs')} className="session-tablist" onKeyDown={nav.onKeyDown} onFocus={nav.onFocus}>
        {tabs.map((key, i) => (
          <button
            key={key}
            type="button"
            role="tab"
            id={`session-tab-${key}`}
            aria-selected={key === tab}
            aria-controls="session-tabpanel"
            className={key === tab ? 'session-tab active' : 'session-tab'}
            ref={nav.registerItem(i)}
            tabIndex={nav.getTabIndex(i)}
            onClick={() => setTab(key)}
          >
            {t(TAB_LABELS[key])}
          </button>
        ))}
      </div>
      <div role="tabpanel" id="session-tabpanel" aria-labelledby={`session-tab-${tab}`} className="session-tabpanel">
        {tab === 'general' ? <SessionGeneralTab key={detail.session.id} detail={detail} /> : tab === 'protocol' ? <ComesLater tab={tab} /> : null}
        {tab === 'documents' && <DocumentsTab key={detail.session.id} owner={{ entityType: 'session', entityId: detail.session.id }} />}
      </div>
    </div>
  );
}
