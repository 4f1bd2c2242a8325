import { describe, expect, it } from 'vitest';
import { formatFileSize } from './fileSize';

describe('formatFileSize', () => {
  it.each([
    [0, 'de-DE', '0 B'],
    [1, 'de-DE', '1 B'],
    [1023, 'de-DE', '1.023 B'],
    [1024, 'de-DE', '1,0 KB'],
    [1536, 'de-DE', '1,5 KB'],
    [1536, 'en-GB', '1.5 KB'],
    [5 * 1024 * 1024 + 100 * 1024, 'en-GB', '5.1 MB'],
    [3 * 1024 ** 3, 'en-GB', '3.0 GB'],
    // Beyond the largest unit it stays in GB rather than inventing one.
    [2048 * 1024 ** 3, 'en-GB', '2,048.0 GB'],
  ])('%d bytes in %s read %s', (bytes, locale, text) => {
    expect(formatFileSize(bytes, locale)).toBe(text);
  });
});
