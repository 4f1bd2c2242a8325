/**
 * The editor writes its empty-block hints as :has() rules, which the desktop engine drops.
 * Where :has() is missing the same hints go in as rules on the attributes the editor puts on
 * an empty block (focused, or the only block).
 */
export function placeholderRules(placeholders: Record<string, string | undefined>, scope: string): string[] {
  const quote = (text: string) => JSON.stringify(text);
  const { default: fallback, emptyDocument, ...byType } = placeholders;
  const rules: string[] = [];
  if (emptyDocument) rules.push(`.${scope} .bn-block-content[data-is-only-empty-block]::after { content: ${quote(emptyDocument)}; }`);
  if (fallback) rules.push(`.${scope} .bn-block-content[data-is-empty-and-focused]::after { content: ${quote(fallback)}; }`);
  for (const [type, text] of Object.entries(byType)) {
    if (!text || !/^[a-zA-Z]+$/.test(type)) continue;
    rules.push(`.${scope} .bn-block-content[data-content-type="${type}"][data-is-empty-and-focused]::after { content: ${quote(text)}; }`);
  }
  return rules;
}

export function supportsHasSelector(): boolean {
  return typeof CSS !== 'undefined' && typeof CSS.supports === 'function' && CSS.supports('selector(:has(a))');
}
