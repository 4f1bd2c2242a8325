import type { Profile, ProfileListItem } from './profileCommands';

/** A profile as the core answers it, for screen tests. */
export function testProfile(overrides: Partial<Profile> = {}): Profile {
  const firstName = overrides.firstName ?? 'Anna';
  const lastName = overrides.lastName ?? 'Berger';
  return {
    id: 'p-anna',
    userId: 'u1',
    firstName,
    lastName,
    codeName: 'AnBe',
    fullName: `${firstName} ${lastName}`,
    profileNumber: null,
    birthDate: null,
    age: null,
    gender: null,
    avatarPath: null,
    insuranceNumber: null,
    phoneNumber: null,
    email: null,
    addressLine1: null,
    addressLine2: null,
    addressLine3: null,
    middleName: null,
    company: null,
    positionInCompany: null,
    title: null,
    postNominalTitle: null,
    healthInsurance: null,
    generalPractitioner: null,
    notes: null,
    isActive: true,
    isExample: false,
    orderedFields: { personal: [], invoice: [] },
    customFields: [],
    invoiceRecipient: null,
    invoiceTemplate: null,
    serviceSelectedTemplate: null,
    connectCallId: null,
    createdAt: 0,
    numberOfSessions: 0,
    activeDiagnosisLabels: [],
    ...overrides,
  };
}

export function listItemOf(p: Profile): ProfileListItem {
  return {
    id: p.id,
    firstName: p.firstName,
    lastName: p.lastName,
    codeName: p.codeName,
    fullName: p.fullName,
    avatarPath: p.avatarPath,
    profileNumber: p.profileNumber,
    isActive: p.isActive,
    isExample: p.isExample,
    numberOfSessions: p.numberOfSessions,
  };
}
