import { useEffect, useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useFeatureToggles } from '../../core/settings/featureToggles';
import { Dialog } from '../../shared/dialog/Dialog';
import { SelectMenu } from '../../shared/select/SelectMenu';
import { snackbar } from '../../shared/toasts/snackbar';
import { listProfiles, type ProfileListItem } from '../profiles/profileCommands';
import { DEFAULT_PROFILE_FILTER } from '../profiles/profileListStore';
import type { Session } from './sessionCommands';
import { useSessionListStore } from './sessionListStore';

/** Moves a session to another client: every other client is offered, whatever the client list's filter. */
export function TransferSessionDialog({
  session,
  onCancel,
  onTransferred,
}: {
  session: Session;
  onCancel: () => void;
  onTransferred: (moved: Session) => void;
}) {
  const { t } = useTranslation();
  const labelId = useId();
  const { showCodenameOnly } = useFeatureToggles();
  const transferSession = useSessionListStore((s) => s.transferSession);
  const [others, setOthers] = useState<ProfileListItem[] | null>(null);
  const [target, setTarget] = useState('');
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let live = true;
    listProfiles({ ...DEFAULT_PROFILE_FILTER })
      .then((list) => live && setOthers(list.items.filter((p) => p.id !== session.profileId)))
      .catch(() => live && setOthers([]));
    return () => {
      live = false;
    };
  }, [session.profileId]);

  async function transfer() {
    setBusy(true);
    const moved = await transferSession(session.id, target);
    setBusy(false);
    if (moved) onTransferred(moved);
    else snackbar.error(t('sessions.transfer_error'));
  }

  const label = (p: ProfileListItem) => (showCodenameOnly ? p.codeName : `${p.fullName} (${p.codeName})`);
  return (
    <Dialog
      title={t('sessions.transfer_session_title')}
      onDismiss={busy ? undefined : onCancel}
      footer={
        <>
          <button type="button" className="button" onClick={onCancel} disabled={busy}>
            {t('common.cancel')}
          </button>
          <button type="button" className="button button-primary" onClick={() => void transfer()} disabled={busy || target === ''} aria-busy={busy || undefined}>
            {t('sessions.transfer')}
          </button>
        </>
      }
    >
      <p>{t('sessions.transfer_session_message')}</p>
      {others === null ? (
        <p role="status">{t('sessions.loading')}</p>
      ) : others.length === 0 ? (
        <p>{t('profiles.no_profiles')}</p>
      ) : (
        <div className="session-transfer-field">
          <span id={labelId} className="session-field-label">
            {t('sessions.select_target_profile')}
          </span>
          <SelectMenu
            labelledBy={labelId}
            value={target}
            options={[{ value: '', label: '—' }, ...others.map((p) => ({ value: p.id, label: label(p) }))]}
            onChange={setTarget}
          />
        </div>
      )}
    </Dialog>
  );
}
