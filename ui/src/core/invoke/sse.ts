/**
 * Incremental parser for a text/event-stream body. Chunks may end anywhere, even between
 * the CR and LF of one line ending. Returns the data of each event completed by the chunk.
 */
export class SseParser {
  private partial = '';
  private data: string[] = [];
  private skipLeadingLf = false;

  push(chunk: string): string[] {
    const done: string[] = [];
    let text = chunk;
    if (this.skipLeadingLf && text.length > 0) {
      if (text[0] === '\n') text = text.slice(1);
      this.skipLeadingLf = false;
    }
    const buf = this.partial + text;
    let start = 0;
    for (let i = 0; i < buf.length; i++) {
      const c = buf[i];
      if (c !== '\n' && c !== '\r') continue;
      this.line(buf.slice(start, i), done);
      if (c === '\r') {
        if (i + 1 < buf.length) {
          if (buf[i + 1] === '\n') i++;
        } else {
          this.skipLeadingLf = true;
        }
      }
      start = i + 1;
    }
    this.partial = buf.slice(start);
    return done;
  }

  private line(line: string, done: string[]): void {
    if (line === '') {
      if (this.data.length > 0) done.push(this.data.join('\n'));
      this.data = [];
      return;
    }
    if (line.startsWith(':')) return; // comment, used as keep-alive
    const colon = line.indexOf(':');
    const field = colon === -1 ? line : line.slice(0, colon);
    let value = colon === -1 ? '' : line.slice(colon + 1);
    if (value.startsWith(' ')) value = value.slice(1);
    if (field === 'data') this.data.push(value);
  }
}
