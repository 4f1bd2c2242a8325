/**
 * Reads a preview address. XMLHttpRequest, not fetch: the desktop engine (Chromium 102 in
 * Qt 6.4) does not let fetch() reach the app's own scheme, XMLHttpRequest does; the browser
 * under the loopback server takes the same path.
 */
function request<T>(address: string, setUp: (xhr: XMLHttpRequest, settle: (value: T) => void) => void, result: (xhr: XMLHttpRequest) => T): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    let settled = false;
    const settle = (value: T) => {
      if (settled) return;
      settled = true;
      resolve(value);
    };
    xhr.open('GET', address);
    setUp(xhr, settle);
    xhr.onload = () => {
      if (xhr.status >= 200 && xhr.status < 300) settle(result(xhr));
      else if (!settled) reject(new Error(`preview answered ${xhr.status}`));
    };
    xhr.onerror = () => {
      if (!settled) reject(new Error('preview could not be read'));
    };
    xhr.send();
  });
}

export function readPreviewBytes(address: string): Promise<Uint8Array> {
  return request(
    address,
    (xhr) => {
      xhr.responseType = 'arraybuffer';
    },
    (xhr) => new Uint8Array(xhr.response as ArrayBuffer),
  );
}

export interface TextStart {
  text: string;
  cut: boolean;
}

/** The first `cap` characters; a surrogate pair split at the cut is left out. */
export function cutText(text: string, cap: number): TextStart {
  if (text.length <= cap) return { text, cut: false };
  const end = /[\uD800-\uDBFF]/.test(text.charAt(cap - 1)) ? cap - 1 : cap;
  return { text: text.slice(0, end), cut: true };
}

/** At most `cap` characters of a text preview: a long file stops loading once that much is there. */
export function readPreviewText(address: string, cap: number): Promise<TextStart> {
  return request<TextStart>(
    address,
    (xhr, settle) => {
      // The transports send every text type as UTF-8 plain text.
      xhr.overrideMimeType('text/plain; charset=utf-8');
      xhr.onprogress = () => {
        if (xhr.responseText.length <= cap) return;
        const start = cutText(xhr.responseText, cap);
        xhr.abort();
        settle(start);
      };
    },
    (xhr) => cutText(xhr.responseText, cap),
  );
}
