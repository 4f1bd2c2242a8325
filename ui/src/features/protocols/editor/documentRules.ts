/**
 * What a stored block document may hold, as the page sees it before it reaches the editor.
 * The core applies the same rules when it stores a document; the page applies them too so
 * that a pasted or old document never shows what the core would not keep.
 */

/** One embedded file (image, video, audio, file block), decoded; the core refuses more. */
export const MAX_EMBEDDED_BYTES = 2 * 1024 * 1024;

const LINK_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);
const MEDIA_BLOCK_TYPES = new Set(['image', 'video', 'audio', 'file']);

export type StoredBlock = Record<string, unknown> & { children?: unknown };

/** Web, mail and phone addresses only; an address without a scheme is not a link we keep. */
export function isAllowedLink(href: unknown): boolean {
  if (typeof href !== 'string') return false;
  const match = /^([a-zA-Z][a-zA-Z0-9+.-]*:)/.exec(href.trim());
  return match !== null && LINK_SCHEMES.has(match[1]!.toLowerCase());
}

/** Only an embedded `data:` address keeps a media block's file; nothing is fetched from elsewhere. */
export function isAllowedMediaUrl(url: unknown): boolean {
  return typeof url === 'string' && (url === '' || url.slice(0, 5).toLowerCase() === 'data:');
}

/** "" and "[]" both mean an empty editor, as does anything that is not a list of blocks. */
export function parseDocument(text: string | null | undefined): StoredBlock[] {
  if (!text) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed.filter((b): b is StoredBlock => typeof b === 'object' && b !== null && !Array.isArray(b));
}

export function isEmptyDocumentText(text: string | null | undefined): boolean {
  return parseDocument(text).length === 0;
}

function sanitizeInline(items: unknown[]): unknown[] {
  const kept: unknown[] = [];
  for (const item of items) {
    if (typeof item !== 'object' || item === null) {
      kept.push(item);
      continue;
    }
    const run = item as Record<string, unknown>;
    if (run.type === 'link' && !isAllowedLink(run.href)) {
      // The link goes, its text stays.
      if (typeof run.content === 'string') kept.push({ type: 'text', text: run.content, styles: {} });
      else if (Array.isArray(run.content)) kept.push(...sanitizeInline(run.content));
      continue;
    }
    kept.push(Array.isArray(run.content) ? { ...run, content: sanitizeInline(run.content) } : run);
  }
  return kept;
}

function sanitizeBlock(block: StoredBlock): StoredBlock {
  const out: StoredBlock = { ...block };
  if (Array.isArray(block.content)) out.content = sanitizeInline(block.content);
  else if (typeof block.content === 'object' && block.content !== null) {
    // Tables keep rows of cells, each with its own inline content.
    const table = block.content as { rows?: unknown };
    if (Array.isArray(table.rows)) {
      out.content = {
        ...table,
        rows: table.rows.map((row) => {
          const cells = (row as { cells?: unknown }).cells;
          if (!Array.isArray(cells)) return row;
          return {
            ...(row as object),
            cells: cells.map((cell) => {
              if (Array.isArray(cell)) return sanitizeInline(cell);
              const c = cell as { content?: unknown };
              return c && Array.isArray(c.content) ? { ...c, content: sanitizeInline(c.content) } : cell;
            }),
          };
        }),
      };
    }
  }
  if (typeof block.type === 'string' && MEDIA_BLOCK_TYPES.has(block.type) && typeof block.props === 'object' && block.props !== null) {
    const props = block.props as Record<string, unknown>;
    if ('url' in props && !isAllowedMediaUrl(props.url)) out.props = { ...props, url: '' };
  }
  if (Array.isArray(block.children)) out.children = (block.children as StoredBlock[]).map(sanitizeBlock);
  return out;
}

/** Links other than web, mail and phone lose their address (the text stays); media keep only embedded files. */
export function sanitizeDocument(blocks: StoredBlock[]): StoredBlock[] {
  return blocks.map(sanitizeBlock);
}

/** Template blocks lose their ids before they join a live document, so appending twice never repeats an id. */
export function withoutIds(blocks: StoredBlock[]): StoredBlock[] {
  return blocks.map((block) => {
    const { id: _id, ...rest } = block;
    return Array.isArray(rest.children) ? { ...rest, children: withoutIds(rest.children as StoredBlock[]) } : rest;
  });
}
