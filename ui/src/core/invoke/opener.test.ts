import { describe, expect, it, vi } from 'vitest';
import { handleOpenerEvent } from './opener';

describe('opener.open events', () => {
  it('opens web, mail and phone links in a new tab and nothing else', () => {
    const open = vi.fn(() => null);
    const ask = (url: unknown) => handleOpenerEvent({ type: 'opener.open', payload: { url } }, open);
    ['https://example.org/a?b=1', 'http://127.0.0.1:9/x', 'mailto:praxis@example.org', 'tel:+431234567'].forEach(ask);
    ['javascript:alert(1)', 'file:///etc/passwd', 'data:text/html,<b>x</b>', 'not a url', 42].forEach(ask);
    handleOpenerEvent({ type: 'other', payload: { url: 'https://example.org' } }, open);
    expect(open.mock.calls).toEqual([
      ['https://example.org/a?b=1', '_blank', 'noopener'],
      ['http://127.0.0.1:9/x', '_blank', 'noopener'],
      ['mailto:praxis@example.org', '_blank', 'noopener'],
      ['tel:+431234567', '_blank', 'noopener'],
    ]);
  });
});
