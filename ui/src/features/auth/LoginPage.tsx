import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { useAppInfoStore } from '../../core/app/appInfoStore';
import { openAppLink } from '../../core/app/appLinks';
import { EyeIcon, EyeOffIcon, Spinner } from '../../shared/icons';
import { Logo } from '../../shared/Logo';
import { useAuthStore } from '../../core/session/authStore';
import { loginFailureText } from './loginMessages';
import './LoginPage.css';

function VersionFooter() {
  const { t } = useTranslation();
  const { status, info, failure, load } = useAppInfoStore();

  useEffect(() => {
    if (useAppInfoStore.getState().status === 'idle') void load();
  }, [load]);

  if (status === 'failed' && failure === 'AuthFailure') {
    // A browser tab opened without serve's token: nothing in here can work.
    return (
      <p className="login-access" role="alert">
        {t('app.no_access')}
      </p>
    );
  }
  if (!info) return null;
  return (
    <p className="login-version">
      {t('app.version', { version: info.version })}
      {info.channel !== 'stable' && (
        <span className="login-channel">
          {t(`app.channels.${info.channel}` as 'app.channels.beta', { defaultValue: info.channel })}
        </span>
      )}
    </p>
  );
}

export function LoginPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const ids = { identifier: useId(), password: useId(), remember: useId(), error: useId() };
  const status = useAuthStore((s) => s.status);
  const failure = useAuthStore((s) => s.failure);
  const storedIdentifier = useAuthStore((s) => s.storedLoginIdentifier);
  const login = useAuthStore((s) => s.login);
  const clearError = useAuthStore((s) => s.clearError);

  const [identifier, setIdentifier] = useState(storedIdentifier ?? '');
  const [password, setPassword] = useState('');
  const [rememberMe, setRememberMe] = useState(false);
  const [showPassword, setShowPassword] = useState(false);
  const identifierTouched = useRef(false);
  const identifierInput = useRef<HTMLInputElement>(null);
  const passwordInput = useRef<HTMLInputElement>(null);

  const running = status === 'logging-in';
  const hasError = status === 'error';
  const canSubmit = !running && identifier.trim() !== '' && password !== '';

  // The stored identifier may arrive after the page (a logout that just finished).
  useEffect(() => {
    if (storedIdentifier && !identifierTouched.current) setIdentifier((current) => current || storedIdentifier);
  }, [storedIdentifier]);

  useEffect(() => {
    (identifierInput.current?.value ? passwordInput.current : identifierInput.current)?.focus();
  }, []);

  function edited() {
    if (useAuthStore.getState().status === 'error') void clearError();
  }

  async function submit(e: FormEvent) {
    e.preventDefault();
    if (!canSubmit) return;
    const ok = await login({ loginIdentifier: identifier.trim(), password, rememberMe });
    if (ok) void navigate('/dashboard', { replace: true });
  }

  return (
    <div className="login">
      <section className="login-card" aria-labelledby="login-title">
        <Logo className="login-logo" />
        <h1 id="login-title" className="login-title">
          {t('auth.login_title')}
        </h1>
        <p className="login-subtitle">{t('auth.login_subtitle')}</p>

        <form className="login-form" onSubmit={(e) => void submit(e)} noValidate aria-describedby={hasError ? ids.error : undefined}>
          <div className="field">
            <label htmlFor={ids.identifier}>{t('auth.login_identifier')}</label>
            <input
              ref={identifierInput}
              id={ids.identifier}
              name="loginIdentifier"
              type="text"
              autoComplete="username"
              autoCapitalize="none"
              spellCheck={false}
              value={identifier}
              disabled={running}
              onChange={(e) => {
                identifierTouched.current = true;
                setIdentifier(e.target.value);
                edited();
              }}
            />
          </div>

          <div className="field">
            <label htmlFor={ids.password}>{t('auth.password')}</label>
            <div className="password-field">
              <input
                ref={passwordInput}
                id={ids.password}
                name="password"
                type={showPassword ? 'text' : 'password'}
                autoComplete="current-password"
                value={password}
                disabled={running}
                onChange={(e) => {
                  setPassword(e.target.value);
                  edited();
                }}
              />
              <button
                type="button"
                className="password-toggle"
                aria-label={showPassword ? t('auth.hide_password') : t('auth.show_password')}
                title={showPassword ? t('auth.hide_password') : t('auth.show_password')}
                aria-pressed={showPassword}
                aria-controls={ids.password}
                onClick={() => setShowPassword((v) => !v)}
              >
                {showPassword ? <EyeOffIcon /> : <EyeIcon />}
              </button>
            </div>
          </div>

          <div className="login-options">
            <label className="checkbox" htmlFor={ids.remember}>
              <input
                id={ids.remember}
                type="checkbox"
                checked={rememberMe}
                disabled={running}
                onChange={(e) => setRememberMe(e.target.checked)}
              />
              <span>{t('auth.remember_me')}</span>
            </label>
            <button type="button" className="link-button" onClick={() => void openAppLink('forgotPassword')}>
              {t('auth.forgot_password')}
            </button>
          </div>

          {hasError && (
            <p id={ids.error} className="login-error" role="alert">
              {
                // The typed t() accepts one key at a time, not a union of them.
                loginFailureText(failure, (key, values) => t(key as 'auth.unexpected_error', values as { error: string }))
              }
            </p>
          )}

          <button type="submit" className="button button-primary login-submit" disabled={!canSubmit} aria-busy={running || undefined}>
            {running && <Spinner />}
            {running ? t('auth.signing_in') : t('auth.login_button')}
          </button>
        </form>

        <p className="login-register">
          {t('auth.no_account')}{' '}
          <button type="button" className="link-button" onClick={() => void openAppLink('register')}>
            {t('auth.register')}
          </button>
        </p>
      </section>
      <footer className="login-footer">
        <VersionFooter />
      </footer>
    </div>
  );
}
