// Query keys of the learner's screens. Every key starts with "learning", so invalidating
// `learningKeys.all` (or a family such as `learningKeys.lectures()`) reaches all of them.
export const learningKeys = {
  all: ["learning"] as const,
  catalog: () => [...learningKeys.all, "catalog"] as const,
  catalogList: () => [...learningKeys.catalog(), "all"] as const,
  catalogCourse: (courseId: string) => [...learningKeys.catalog(), "course", courseId] as const,
  catalogLecture: (courseId: string, lectureId: string) =>
    [...learningKeys.catalog(), "lecture", courseId, lectureId] as const,
  tags: () => [...learningKeys.catalog(), "tags"] as const,
  grantedCourses: () => [...learningKeys.all, "granted-courses"] as const,
  grantedChapters: () => [...learningKeys.all, "granted-chapters"] as const,
  grantedLectures: () => [...learningKeys.all, "granted-lectures"] as const,
  progress: () => [...learningKeys.all, "progress"] as const,
  curriculum: (courseId: string) => [...learningKeys.all, "curriculum", courseId] as const,
  lectures: () => [...learningKeys.all, "lecture"] as const,
  lecture: (courseId: string, lectureId: string) => [...learningKeys.lectures(), courseId, lectureId] as const,
  quizAccess: (lectureId: string) => [...learningKeys.all, "quiz-access", lectureId] as const,
};
