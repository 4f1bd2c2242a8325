import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { VersionHistoryDialog } from './VersionHistoryDialog';
import type { VersionedContent } from './versionsCommands';

interface VersionHistoryButtonProps {
  /** The text whose history opens: the one the tab shows right now. */
  identity: VersionedContent;
  className?: string;
}

/** "Version history" beside an editor; opens the dialog for the text the tab shows. */
export function VersionHistoryButton({ identity, className = 'button' }: VersionHistoryButtonProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" className={className} onClick={() => setOpen(true)} aria-haspopup="dialog">
        {t('content_versioning.version_history')}
      </button>
      {open && <VersionHistoryDialog identity={identity} onClose={() => setOpen(false)} />}
    </>
  );
}
