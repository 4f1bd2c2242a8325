export type Region = 'AT' | 'DE' | 'other';
export type InterfaceLanguage = 'de' | 'en';

export function regionFromCountry(country: string | null | undefined): Region {
  const upper = typeof country === 'string' ? country.toUpperCase() : '';
  return upper === 'AT' || upper === 'DE' ? upper : 'other';
}

/** Austrians read "Jänner": their dates follow de-AT, everyone else's German de-DE. */
export function dateLocaleFor(language: InterfaceLanguage, region: Region): string {
  if (language === 'en') return 'en-GB';
  return region === 'AT' ? 'de-AT' : 'de-DE';
}

/** Numbers and amounts do not vary by region. */
export function numberLocaleFor(language: InterfaceLanguage): string {
  return language === 'en' ? 'en-GB' : 'de-DE';
}

/** The i18next context for region-specific texts: t(key, { context }) picks key_AT or key_DE, else key. */
export function regionContextFor(region: Region): 'AT' | 'DE' | undefined {
  return region === 'other' ? undefined : region;
}
