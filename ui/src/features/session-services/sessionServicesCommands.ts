import { invoke } from '../../core/invoke';
import type {
  AdditionalLineInput,
  CoverageProvider,
  CoverageWish,
  MainLineInput,
  Session,
  SessionAdditionalLine,
  SessionDetail,
  SessionMainLine,
} from './types';

export function getSessionDetail(id: string): Promise<SessionDetail> {
  return invoke('sessions.getDetail', { id });
}

export function setMainService(sessionId: string, line: MainLineInput): Promise<SessionDetail> {
  return invoke('sessions.setMainService', { sessionId, line });
}

export function updateMainService(sessionId: string, line: MainLineInput): Promise<SessionDetail> {
  return invoke('sessions.updateMainService', { sessionId, line });
}

export function setMainServiceFromCatalog(sessionId: string, mainServiceId: string): Promise<SessionDetail> {
  return invoke('sessions.setMainServiceFromCatalog', { sessionId, mainServiceId });
}

export function removeMainService(sessionId: string): Promise<SessionDetail> {
  return invoke('sessions.removeMainService', { sessionId });
}

export function addAdditionalService(sessionId: string, line: AdditionalLineInput): Promise<SessionDetail> {
  return invoke('sessions.addAdditionalService', { sessionId, line });
}

export function addAdditionalServiceFromCatalog(sessionId: string, additionalServiceId: string): Promise<SessionDetail> {
  return invoke('sessions.addAdditionalServiceFromCatalog', { sessionId, additionalServiceId });
}

export function updateAdditionalService(id: string, line: AdditionalLineInput): Promise<SessionDetail> {
  return invoke('sessions.updateAdditionalService', { id, line });
}

export function deleteAdditionalService(id: string): Promise<SessionDetail> {
  return invoke('sessions.deleteAdditionalService', { id });
}

export function applyTemplate(sessionId: string, templateId: string): Promise<SessionDetail> {
  return invoke('sessions.applyTemplate', { sessionId, templateId });
}

export function chooseNoTemplate(sessionId: string): Promise<SessionDetail> {
  return invoke('sessions.chooseNoTemplate', { sessionId });
}

export function applyDefaultTemplate(sessionId: string): Promise<{ applied: boolean; detail: SessionDetail }> {
  return invoke('sessions.applyDefaultTemplate', { sessionId });
}

export function setCoverageProviders(sessionId: string, providers: CoverageWish[]): Promise<SessionDetail> {
  return invoke('sessions.setCoverageProviders', { sessionId, providers });
}

export function getUnbilledSessions(): Promise<Session[]> {
  return invoke('sessions.getUnbilledSessions', {});
}

export function getCoverageProviders(profileId: string): Promise<CoverageProvider[]> {
  return invoke('profiles.getCoverageProviders', { profileId });
}

/** The fields a write of the main line takes, copied from the stored line. */
export function mainLineInput(line: SessionMainLine): MainLineInput {
  return {
    title: line.title,
    description: line.description,
    mainServiceId: line.mainServiceId,
    unitDurationMinutes: line.unitDurationMinutes,
    pricePerUnit: line.pricePerUnit,
    units: line.units,
    source: line.source,
    sourceCode: line.sourceCode,
    multiplier: line.multiplier,
    reason: line.reason,
    taxRate: line.taxRate,
    taxParagraph: line.taxParagraph,
    category: line.category,
  };
}

export function additionalLineInput(line: SessionAdditionalLine): AdditionalLineInput {
  return {
    title: line.title,
    description: line.description,
    additionalServiceId: line.additionalServiceId,
    price: line.price,
    quantity: line.quantity,
    isSelected: line.isSelected,
    displayOrder: line.displayOrder,
    source: line.source,
    sourceCode: line.sourceCode,
    multiplier: line.multiplier,
    reason: line.reason,
    taxRate: line.taxRate,
    taxParagraph: line.taxParagraph,
    category: line.category,
  };
}
