import { useTranslation } from 'react-i18next';
import { currentLanguage, LANGUAGES, setLanguage } from '../i18n';

export function LanguageSwitch() {
  const { t } = useTranslation(); // re-renders on a language change
  const active = currentLanguage();
  return (
    <div className="language-switch" role="group" aria-label={t('language.label')}>
      {LANGUAGES.map((lng) => (
        <button
          key={lng}
          type="button"
          lang={lng}
          aria-pressed={active === lng}
          aria-label={t(`language.${lng}`)}
          title={t(`language.${lng}`)}
          onClick={() => setLanguage(lng)}
        >
          {t(`language.short.${lng}`)}
        </button>
      ))}
    </div>
  );
}
