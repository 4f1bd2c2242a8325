import type { SessionDetail } from './sessionCommands';

/**
 * SLOT: the session services editor (its own folder, session-services) mounts here.
 * Swap the body for `<SessionServicesEditor detail={detail} onDetailChange={onDetailChange} />`.
 */
export function SessionServicesSlot(_props: { detail: SessionDetail; onDetailChange: (detail: SessionDetail) => void }) {
  return <div className="session-services-slot" data-slot="session-services" />;
}
