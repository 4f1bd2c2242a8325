import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { getMedicalHistory } from './contentCommands';
import { ContentPanel } from './ContentPanel';

/** The history notes as one paragraph holding them in one text run, line breaks kept. */
export function historyNotesDocument(notes: string): string {
  return JSON.stringify([{ type: 'paragraph', props: {}, content: [{ type: 'text', text: notes, styles: {} }], children: [] }]);
}

/** A client's anamnesis; a first opening starts from the medical-history notes when there are any. */
export function AnamnesisTab({ profileId }: { profileId: string }) {
  const { t } = useTranslation();
  const firstDocument = useCallback(async () => {
    const history = await getMedicalHistory(profileId);
    const notes = history?.notes ?? '';
    return notes.trim() === '' ? null : historyNotesDocument(notes);
  }, [profileId]);
  return (
    <section className="anamnesis-tab" aria-label={t('profiles.anamnesis')}>
      <h2 className="pf-section-title">{t('profiles.anamnesis')}</h2>
      <ContentPanel
        identity={{ contentType: 'anamnesis', entityId: profileId }}
        templateType="anamnesis"
        firstDocument={firstDocument}
        ariaLabel={t('profiles.anamnesis')}
      />
    </section>
  );
}
