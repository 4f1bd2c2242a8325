import { lazy, Suspense } from 'react';
import { useTranslation } from 'react-i18next';
import { ROUTE_TABS, useTabParam, type TabOf } from '../../core/navigation/routeTabs';
import { focusContentZone } from '../../shared/focus/focusZones';
import { useListKeyboardNav } from '../../shared/focus/useListKeyboardNav';
import type { SessionDetail } from './sessionCommands';
import { SessionGeneralTab } from './SessionGeneralTab';
import { DocumentsTab } from '../documents/DocumentsTab';

// The editor is large: it loads with the tab.
const ProtocolTab = lazy(() => import('../protocols/ProtocolTab').then((m) => ({ default: m.ProtocolTab })));

type SessionTab = TabOf<'session'>;

const TAB_LABELS: Record<SessionTab, 'sessions.general_tab' | 'sessions.protocol_tab' | 'sessions.documents_tab'> = {
  general: 'sessions.general_tab',
  protocol: 'sessions.protocol_tab',
  documents: 'sessions.documents_tab',
};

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
        {tab === 'general' && <SessionGeneralTab key={detail.session.id} detail={detail} />}
        {tab === 'protocol' && (
          <Suspense fallback={<p>{t('common.loading')}</p>}>
            <ProtocolTab key={detail.session.id} sessionId={detail.session.id} />
          </Suspense>
        )}
        {tab === 'documents' && <DocumentsTab key={detail.session.id} owner={{ entityType: 'session', entityId: detail.session.id }} />}
      </div>
    </div>
  );
}
