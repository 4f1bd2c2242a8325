import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { Logo } from '../shell/Logo';
import { useAppInfoStore } from './appInfoStore';
import './StartPage.css';

export function StartPage() {
  const { t } = useTranslation();
  const { status, info, failure, load, shown } = useAppInfoStore();

  useEffect(() => {
    if (useAppInfoStore.getState().status === 'idle') void load();
  }, [load]);

  useEffect(() => {
    if (status === 'loaded') shown();
  }, [status, shown]);

  const channelName = info
    ? t(`start.channels.${info.channel}` as 'start.channels.stable', { defaultValue: info.channel })
    : '';

  return (
    <main className="start">
      <section className="start-card" aria-labelledby="start-title">
        <Logo className="start-logo" />
        <h1 id="start-title" className="start-title">
          {info?.name ?? t('shell.title')}
        </h1>
        <p className="start-tagline">{t('start.tagline')}</p>

        {status === 'loaded' && info && (
          <div className="start-facts">
            <p className="start-version">{t('start.version', { version: info.version })}</p>
            <p className="start-channel">{t('start.channel', { channel: channelName })}</p>
          </div>
        )}

        {(status === 'idle' || status === 'loading') && (
          <p className="start-status" role="status">
            {t('start.loading')}
          </p>
        )}

        {status === 'failed' && (
          <div className="start-error" role="alert">
            {failure === 'AuthFailure' ? (
              // Another tab or a stale token: only the address serve printed helps here.
              <p>{t('start.notSignedIn')}</p>
            ) : (
              <>
                <p>{t('start.loadFailed')}</p>
                <button type="button" className="button" onClick={() => void load()}>
                  {t('start.retry')}
                </button>
              </>
            )}
          </div>
        )}
      </section>
    </main>
  );
}
