import type { OrderedFieldsData } from './profileCommands';
import { useProfileDetailStore } from './profileDetailStore';

/**
 * The client's and the recipient's shown fields are stored as one value: a form writing its own
 * list sends the other one as last stored, so neither form drops what the other added.
 */
export function orderedFieldsWith(profileId: string, own: Partial<OrderedFieldsData>, fallback: OrderedFieldsData): OrderedFieldsData {
  const latest = useProfileDetailStore.getState().profile;
  const stored = latest?.id === profileId ? latest.orderedFields : fallback;
  return { ...stored, ...own };
}
