import { describe, expect, it } from 'vitest';
import de from './de.json';
import en from './en.json';

function entries(tree: object, prefix = ''): [string, string][] {
  return Object.entries(tree).flatMap(([key, value]): [string, string][] =>
    typeof value === 'object' && value !== null ? entries(value, `${prefix}${key}.`) : [[`${prefix}${key}`, String(value)]],
  );
}

const placeholders = (text: string) => [...text.matchAll(/{{\s*(\w+)\s*}}/g)].map((m) => m[1]).sort();

describe('catalogs', () => {
  it('de and en have the same keys, no empty texts and the same placeholders', () => {
    const deMap = new Map(entries(de));
    const enMap = new Map(entries(en));
    expect([...deMap.keys()].sort()).toEqual([...enMap.keys()].sort());
    for (const [key, text] of deMap) {
      expect(text.trim(), key).not.toBe('');
      expect(enMap.get(key)!.trim(), key).not.toBe('');
      expect(placeholders(text), key).toEqual(placeholders(enMap.get(key)!));
    }
  });
});
