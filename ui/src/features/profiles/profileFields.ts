import type { PredefinedProfileField } from './profileCommands';

/** The optional fields' labels, in the order the field menu offers them. */
export const PREDEFINED_FIELD_LABELS: Record<PredefinedProfileField, string> = {
  middleName: 'profiles.middle_name',
  profileNumber: 'profiles.profile_number',
  company: 'profiles.company',
  positionInCompany: 'profiles.position_in_company',
  title: 'profiles.title',
  postNominalTitle: 'profiles.post_nominal_title',
  healthInsurance: 'profiles.health_insurance',
  generalPractitioner: 'profiles.general_practitioner',
};
