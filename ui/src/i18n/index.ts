import i18n from 'i18next';
import { initReactI18next } from 'react-i18next';
import de from './de.json';
import en from './en.json';

export const LANGUAGES = ['de', 'en'] as const;
export type Language = (typeof LANGUAGES)[number];

const STORAGE_KEY = 'caravell.language';

// Keys are snake_case ("auth.signing_in"), so "_" cannot mark a context variant. Region
// variants are written "key__AT" / "key__DE" and picked with t(key, { context }).
const CONTEXT_SEPARATOR = '__';

declare module 'i18next' {
  interface CustomTypeOptions {
    resources: { translation: typeof de };
    contextSeparator: '__';
  }
}

function isLanguage(value: unknown): value is Language {
  return (LANGUAGES as readonly unknown[]).includes(value);
}

function storedLanguage(): Language {
  try {
    const value = window.localStorage.getItem(STORAGE_KEY);
    if (isLanguage(value)) return value;
  } catch {
    // no storage: default language
  }
  return 'de';
}

export function initI18n(language: Language = storedLanguage()): typeof i18n {
  if (!i18n.isInitialized) {
    void i18n.use(initReactI18next).init({
      resources: { de: { translation: de }, en: { translation: en } },
      lng: language,
      fallbackLng: 'en',
      supportedLngs: [...LANGUAGES],
      interpolation: { escapeValue: false }, // React escapes
      contextSeparator: CONTEXT_SEPARATOR,
      initAsync: false,
    });
    i18n.on('languageChanged', (lng) => {
      document.documentElement.lang = lng;
    });
  } else {
    void i18n.changeLanguage(language);
  }
  document.documentElement.lang = language;
  return i18n;
}

export function currentLanguage(): Language {
  return isLanguage(i18n.resolvedLanguage) ? i18n.resolvedLanguage : 'de';
}

export function setLanguage(language: Language): void {
  void i18n.changeLanguage(language);
  try {
    window.localStorage.setItem(STORAGE_KEY, language);
  } catch {
    // kept for this page only
  }
}
