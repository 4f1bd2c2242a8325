import { useTranslation } from 'react-i18next';
import type { ProtocolTemplateType } from './protocolTemplatesCommands';

const TYPE_LABEL_KEYS = {
  official: 'protocol_templates.type_official',
  private: 'protocol_templates.type_private',
  anamnesis: 'protocol_templates.type_anamnesis',
} as const satisfies Record<ProtocolTemplateType, string>;

/** The shown name of a template type ("Offiziell", "Privat", "Anamnese"). */
export function useTemplateTypeLabel(): (type: ProtocolTemplateType) => string {
  const { t } = useTranslation();
  return (type) => t(TYPE_LABEL_KEYS[type]);
}
