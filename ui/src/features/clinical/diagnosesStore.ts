import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import { useProfileDetailStore } from '../profiles/profileDetailStore';
import * as commands from './clinicalCommands';
import type { CodeSystemCode, Diagnostic, DiagnosticChange, Medication, MedicationChange } from './clinicalCommands';

const log = createLogger('diagnostics-store');

interface DiagnosesState {
  profileId: string | null;
  diagnoses: Diagnostic[];
  medications: Medication[];
  status: 'idle' | 'loading' | 'ready' | 'error';
  /** The code lists the picker searches; a choice of the user's, kept while the app runs. */
  codeSystems: CodeSystemCode[];
  setCodeSystems(systems: CodeSystemCode[]): void;
  load(profileId: string): Promise<void>;
  /** Writes answer the stored record or throw the core's refusal for the form to show. */
  saveDiagnosis(id: string | null, change: DiagnosticChange): Promise<Diagnostic>;
  deleteDiagnosis(id: string): Promise<void>;
  saveMedication(id: string | null, change: MedicationChange): Promise<Medication>;
  deleteMedication(id: string): Promise<void>;
}

let loadSequence = 0;
const initial = () => ({ profileId: null, diagnoses: [], medications: [], status: 'idle' as const });

const upsert = <T extends { id: string }>(list: T[], item: T) =>
  list.some((x) => x.id === item.id) ? list.map((x) => (x.id === item.id ? item : x)) : [item, ...list];

/** The header shows the active diagnoses: read the profile again after a diagnosis changes. */
function refreshHeader(profileId: string) {
  const detail = useProfileDetailStore.getState();
  if (detail.profileId === profileId) void detail.load(profileId);
}

export const useDiagnosesStore = create<DiagnosesState>()((set, get) => ({
  ...initial(),
  codeSystems: ['ICD-10-GM-F'],
  setCodeSystems: (codeSystems) => set({ codeSystems }),

  async load(profileId) {
    const sequence = ++loadSequence;
    set((s) => (s.profileId === profileId ? { status: 'loading' } : { profileId, status: 'loading', diagnoses: [], medications: [] }));
    try {
      const [diagnoses, medications] = await Promise.all([commands.getDiagnostics(profileId), commands.getMedications(profileId)]);
      if (sequence === loadSequence) set({ diagnoses, medications, status: 'ready' });
    } catch (e) {
      log.error('loading diagnoses and medications failed', e);
      if (sequence === loadSequence) set({ status: 'error' });
    }
  },

  async saveDiagnosis(id, change) {
    const profileId = get().profileId;
    if (!profileId) throw new Error('no client is open');
    const saved = id ? await commands.updateDiagnostic(id, change) : await commands.createDiagnostic(profileId, change);
    if (get().profileId === profileId) set((s) => ({ diagnoses: upsert(s.diagnoses, saved) }));
    refreshHeader(profileId);
    return saved;
  },

  async deleteDiagnosis(id) {
    const profileId = get().profileId;
    await commands.deleteDiagnostic(id);
    set((s) => ({ diagnoses: s.diagnoses.filter((d) => d.id !== id) }));
    if (profileId) refreshHeader(profileId);
  },

  async saveMedication(id, change) {
    const profileId = get().profileId;
    if (!profileId) throw new Error('no client is open');
    const saved = id ? await commands.updateMedication(id, change) : await commands.createMedication(profileId, change);
    if (get().profileId === profileId) set((s) => ({ medications: upsert(s.medications, saved) }));
    return saved;
  },

  async deleteMedication(id) {
    await commands.deleteMedication(id);
    set((s) => ({ medications: s.medications.filter((m) => m.id !== id) }));
  },
}));

registerStoreReset(useDiagnosesStore, initial);
