interface VersionContentViewProps {
  /** The version's block document as JSON text. */
  content: string;
}

/** One version's document, read-only. */
export function VersionContentView({ content }: VersionContentViewProps) {
  return <pre className="vh-content">{content}</pre>;
}
