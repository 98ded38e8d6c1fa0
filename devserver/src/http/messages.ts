/** English messages of the sign-in answers; the client looks for fragments of the 401 ones. */
export const messages = {
  invalidCredentials: 'Invalid email or password',
  notApproved: 'Your account is not yet approved',
  suspended: 'Your account has been suspended',
  invalidCode: 'Invalid or expired verification code',
  invalidToken: 'Invalid or expired token',
  invalidRefreshToken: 'Invalid or expired refresh token',
  notMember: 'You are not a member of this organization',
  organizationNotFound: 'Organization not found',
  userNotFound: 'User not found',
  platformAdminOnly: 'Only platform administrators can do this',
  staffOnly: 'Only organization staff can do this',
  wrongPassword: 'Current password is incorrect',
  sessionNotFound: 'Session not found',
  profileNotFound: 'Profile not found',
  linkedStudentExists: 'A linked student account already exists',
  linkedStudentNotFound: 'No linked student account yet',
} as const;
