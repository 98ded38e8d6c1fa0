// Query keys of the account screens. Every key starts with its resource name, so
// invalidating `accountKeys.all` reaches all of them.
export const accountKeys = {
  all: ["account"] as const,
  sessions: () => [...accountKeys.all, "sessions"] as const,
  teacherProfile: () => [...accountKeys.all, "teacher-profile"] as const,
  studentProfile: () => [...accountKeys.all, "student-profile"] as const,
};
