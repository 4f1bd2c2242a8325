import { lazy, Suspense, useEffect, useRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { focusContentZone } from '../../shared/focus/focusZones';
import { ROUTE_TABS, useTabParam, type TabOf } from '../../core/navigation/routeTabs';
import { useListKeyboardNav } from '../../shared/focus/useListKeyboardNav';
import { useHorizontalOverflow } from '../../shared/layout/useHorizontalOverflow';
import { DiagnosesTab } from '../clinical/DiagnosesTab';
import { OverviewTab } from '../clinical/OverviewTab';
import { TherapeuticToolsTab } from '../clinical/TherapeuticToolsTab';
import { DocumentsTab } from '../documents/DocumentsTab';
import { CoverageSection } from './coverage/CoverageSection';
import { PersonalDataForm } from './PersonalDataForm';
import { InvoiceRecipientSection } from './recipient/InvoiceRecipientSection';
import { InvoiceSettingsSection } from './recipient/InvoiceSettingsSection';
import type { Profile } from './profileCommands';
import './ProfileTabs.css';

// The editor is large: it loads with the tab.
const AnamnesisTab = lazy(() => import('../protocols/AnamnesisTab').then((m) => ({ default: m.AnamnesisTab })));

type ProfileTab = TabOf<'profile'>;

const TAB_LABELS: Record<ProfileTab, string> = {
  overview: 'profiles.overview.tab_label',
  general: 'profiles.general',
  anamnesis: 'profiles.anamnesis',
  'therapeutic-tools': 'profiles.therapeutic_tools',
  diagnostics: 'profiles.diagnoses_medications',
  documents: 'profiles.documents',
};

function LoadingText() {
  const { t } = useTranslation();
  return <>{t('common.loading')}</>;
}

function GeneralTab({ profile }: { profile: Profile }) {
  return (
    <div className="profile-general">
      {/* A fresh form per client: the previous one saves what was pending as it goes. */}
      <PersonalDataForm key={profile.id} profile={profile} />
      <InvoiceRecipientSection key={`recipient-${profile.id}`} profile={profile} />
      <InvoiceSettingsSection key={`settings-${profile.id}`} profileId={profile.id} />
      <CoverageSection profileId={profile.id} />
    </div>
  );
}

/** What each tab shows. */
const TAB_PANELS: Record<ProfileTab, (profile: Profile) => ReactNode> = {
  overview: (profile) => <OverviewTab profileId={profile.id} />,
  general: (profile) => <GeneralTab profile={profile} />,
  anamnesis: (profile) => (
    <Suspense fallback={<p><LoadingText /></p>}>
      <AnamnesisTab key={profile.id} profileId={profile.id} />
    </Suspense>
  ),
  'therapeutic-tools': (profile) => <TherapeuticToolsTab profileId={profile.id} />,
  diagnostics: (profile) => <DiagnosesTab profileId={profile.id} />,
  documents: (profile) => <DocumentsTab key={profile.id} owner={{ entityType: 'profile', entityId: profile.id }} />,
};

/** The six tabs of a client (search key `tab`); switching clients keeps the tab. */
export function ProfileTabs({ profile }: { profile: Profile }) {
  const { t } = useTranslation();
  const [tab, setTab] = useTabParam('profile');
  const tabs = ROUTE_TABS.profile;
  const selected = tabs.indexOf(tab);
  const nav = useListKeyboardNav(tabs.length, {
    orientation: 'horizontal',
    selectedIndex: selected,
    onActivate: (i) => setTab(tabs[i]!),
    onExit: (direction) => {
      if (direction === 'left') focusContentZone();
    },
  });
  const tablist = useRef<HTMLDivElement>(null);
  const overflow = useHorizontalOverflow(tablist);
  // The chosen tab is in sight also when the row is scrolled.
  useEffect(() => {
    document.getElementById(`profile-tab-${tab}`)?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [tab]);
  return (
    <div className="profile-tabs">
      <div className="profile-tabbar">
      {overflow.before && (
        <button type="button" className="profile-tab-scroll" tabIndex={-1} aria-label={t('profiles.tabs_scroll_back')} onClick={() => overflow.scroll(-1)}>
          ‹
        </button>
      )}
      <div ref={tablist} role="tablist" aria-label={t('profiles.tabs')} className="profile-tablist" onKeyDown={nav.onKeyDown} onFocus={nav.onFocus}>
        {tabs.map((key, i) => (
          <button
            key={key}
            type="button"
            role="tab"
            id={`profile-tab-${key}`}
            aria-selected={key === tab}
            aria-controls="profile-tabpanel"
            className={key === tab ? 'profile-tab active' : 'profile-tab'}
            ref={nav.registerItem(i)}
            tabIndex={nav.getTabIndex(i)}
            onClick={() => setTab(key)}
          >
            {t(TAB_LABELS[key] as 'profiles.general')}
          </button>
        ))}
      </div>
      {overflow.after && (
        <button type="button" className="profile-tab-scroll" tabIndex={-1} aria-label={t('profiles.tabs_scroll_forward')} onClick={() => overflow.scroll(1)}>
          ›
        </button>
      )}
      </div>
      <div role="tabpanel" id="profile-tabpanel" aria-labelledby={`profile-tab-${tab}`} className="profile-tabpanel">
        {TAB_PANELS[tab](profile)}
      </div>
    </div>
  );
}
