import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useFeatureToggles } from '../../core/settings/featureToggles';
import { getContent, type ContentIdentity } from './contentCommands';
import { ContentPanel } from './ContentPanel';

type Mode = 'official' | 'private';

/** A session's official protocol and, when switched on or already written, its private notes. */
export function ProtocolTab({ sessionId }: { sessionId: string }) {
  const { t } = useTranslation();
  const { privateProtocolEnabled } = useFeatureToggles();
  const [mode, setMode] = useState<Mode>('official');
  // Private notes already written never disappear behind the switch.
  const [hasPrivate, setHasPrivate] = useState(false);

  useEffect(() => {
    let live = true;
    setHasPrivate(false);
    getContent({ contentType: 'session_private_protocol', entityId: sessionId }).then(
      (row) => live && setHasPrivate(row !== null),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [sessionId]);

  const showPrivate = privateProtocolEnabled || hasPrivate;
  const effective: Mode = mode === 'private' && showPrivate ? 'private' : 'official';
  const identity: ContentIdentity = {
    contentType: effective === 'private' ? 'session_private_protocol' : 'session_official_protocol',
    entityId: sessionId,
  };
  const label = t(effective === 'private' ? 'sessions.protocol_private' : 'sessions.protocol_official');

  return (
    <section className="protocol-tab" aria-label={t('sessions.protocol_tab')}>
      <ContentPanel
        identity={identity}
        templateType={effective}
        ariaLabel={label}
        onSaved={effective === 'private' ? () => setHasPrivate(true) : undefined}
        toolbar={
          <div className="protocol-mode" role="group" aria-label={t('sessions.protocol_mode')}>
            <button type="button" aria-pressed={effective === 'official'} onClick={() => setMode('official')}>
              {t('sessions.protocol_official')}
            </button>
            {showPrivate && (
              <button type="button" aria-pressed={effective === 'private'} onClick={() => setMode('private')}>
                {t('sessions.protocol_private')}
              </button>
            )}
          </div>
        }
      />
    </section>
  );
}
