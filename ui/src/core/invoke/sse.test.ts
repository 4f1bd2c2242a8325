import { describe, expect, it } from 'vitest';
import { SseParser } from './sse';

function feed(chunks: string[]): string[] {
  const parser = new SseParser();
  return chunks.flatMap((chunk) => parser.push(chunk));
}

describe('SseParser', () => {
  it('yields events only once their blank line has arrived, wherever the chunks split', () => {
    const stream = 'data: {"type":"a","payload":1}\n\ndata: {"type":"b","payload":"x y"}\n\n';
    const whole = feed([stream]);
    expect(whole).toEqual(['{"type":"a","payload":1}', '{"type":"b","payload":"x y"}']);
    for (let cut = 1; cut < stream.length; cut++) {
      expect(feed([stream.slice(0, cut), stream.slice(cut)])).toEqual(whole);
    }
    expect(feed(stream.split(''))).toEqual(whole);
  });

  it('handles CRLF and CR line endings, also with CR and LF in different chunks', () => {
    // A CR at a chunk's end followed by LF is one line ending, not an empty line ending the event.
    expect(feed(['data: a\r', '\ndata: b\r\n\r', '\ndata: two\r\r'])).toEqual(['a\nb', 'two']);
  });

  it('joins multi-line data, skips comments and other fields, keeps an unfinished event back', () => {
    const parser = new SseParser();
    expect(parser.push(': keep-alive\n\nevent: x\nid: 7\ndata: first\ndata:second\n\ndata: half')).toEqual([
      'first\nsecond',
    ]);
    expect(parser.push('\n\n')).toEqual(['half']);
  });
});
