import { describe, expect, it } from 'vitest';
import { isAllowedLink, sanitizeDocument, withoutIds, type StoredBlock } from './documentRules';

const link = (href: string, text = 'hier') => ({ type: 'link', href, content: [{ type: 'text', text, styles: {} }] });
const block = (content: unknown[]): StoredBlock => ({ id: 'b', type: 'paragraph', props: {}, content, children: [] });

describe('document rules', () => {
  it.each([
    ['https://example.org/a', true],
    ['http://example.org', true],
    ['HTTPS://EXAMPLE.ORG', true],
    ['mailto:praxis@example.org', true],
    ['tel:+43123456', true],
    ['javascript:alert(1)', false],
    [' javascript:alert(1)', false],
    ['data:text/html,<b>x</b>', false],
    ['file:///etc/passwd', false],
    ['caravell://app/profiles', false],
    ['ftp://example.org', false],
    ['example.org', false],
    ['', false],
  ])('link %j allowed: %s', (href, allowed) => {
    expect(isAllowedLink(href)).toBe(allowed);
    const [out] = sanitizeDocument([block([{ type: 'text', text: 'vor ', styles: {} }, link(href)])]);
    const expected = allowed
      ? [{ type: 'text', text: 'vor ', styles: {} }, link(href)]
      : [{ type: 'text', text: 'vor ', styles: {} }, { type: 'text', text: 'hier', styles: {} }];
    expect(out!.content).toEqual(expected);
  });

  it('strips links in nested blocks and table cells too', () => {
    const nested: StoredBlock = { ...block([]), children: [block([link('javascript:x', 'a')])] };
    const table: StoredBlock = {
      type: 'table',
      props: {},
      content: { type: 'tableContent', rows: [{ cells: [{ type: 'tableCell', content: [link('vbscript:x', 'z')] }] }] },
    };
    const [n, tbl] = sanitizeDocument([nested, table]);
    expect((n!.children as StoredBlock[])[0]!.content).toEqual([{ type: 'text', text: 'a', styles: {} }]);
    expect(JSON.stringify(tbl)).not.toContain('vbscript');
    expect(JSON.stringify(tbl)).toContain('"text":"z"');
  });

  it.each([
    ['image', 'https://tracker.example/pixel.png', ''],
    ['video', 'file:///home/x.mp4', ''],
    ['audio', 'blob:abc', ''],
    ['file', 'DATA:application/pdf;base64,AAAA', 'DATA:application/pdf;base64,AAAA'],
    ['image', 'data:image/png;base64,iVBORw0KGgo=', 'data:image/png;base64,iVBORw0KGgo='],
    ['image', '', ''],
  ])('%s with %j keeps %j', (type, url, kept) => {
    const [out] = sanitizeDocument([{ type, props: { url, name: 'n' } }]);
    expect((out!.props as { url: string }).url).toBe(kept);
  });

  it('removes ids recursively and keeps everything else', () => {
    const input: StoredBlock[] = [{ id: 'a', type: 'paragraph', props: { x: 1 }, content: [], children: [{ id: 'b', type: 'paragraph', props: {}, content: [], children: [] }] }];
    expect(withoutIds(input)).toEqual([{ type: 'paragraph', props: { x: 1 }, content: [], children: [{ type: 'paragraph', props: {}, content: [], children: [] }] }]);
  });
});
