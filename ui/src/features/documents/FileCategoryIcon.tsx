import type { FileCategory } from './documentsCommands';

const SHAPES: Record<FileCategory, string> = {
  image: 'M4.5 5.5h15v13h-15zM4.5 15l4-4 3.5 3.5 2.5-2.5 5 5M15 9.2a1.2 1.2 0 1 0 0 .1',
  video: 'M3.5 6.5h12v11h-12zM15.5 10.5l5-3v9l-5-3',
  audio: 'M9 17.5V6l10-2v11.5M9 17.5a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0zM19 15.5a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0z',
  document: 'M6.5 3.5h7l4 4v13h-11zM13.5 3.5v4h4M9 12h6M9 15h6M9 18h4',
  invoice: 'M6.5 3.5h11v17l-2-1.3-2 1.3-2-1.3-2 1.3-2-1.3-1 .7zM9 8h6M9 11.5h6M9 15h3.5',
  other: 'M6.5 3.5h7l4 4v13h-11zM13.5 3.5v4h4',
};

/** A small picture of what kind of file a row holds. */
export function FileCategoryIcon({ category }: { category: FileCategory }) {
  return (
    <svg
      className="icon doc-icon"
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.6"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={SHAPES[category]} />
    </svg>
  );
}
