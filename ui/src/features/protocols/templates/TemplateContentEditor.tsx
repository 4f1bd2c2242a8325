interface TemplateContentEditorProps {
  /** The id of the visible label. */
  labelledBy: string;
  initialContent: string;
  onChange(json: string): void;
}

/** The template's document; the form keeps the JSON of every change and saves it with the form. */
export function TemplateContentEditor({ labelledBy }: TemplateContentEditorProps) {
  return <div className="ptpl-content" role="group" aria-labelledby={labelledBy} />;
}
