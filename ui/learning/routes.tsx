import type { ReactElement } from "react";
import { lazyPage } from "../core/shell/lazy-page";

// Each screen's code loads when it is first shown.
const CourseListPage = lazyPage(async () => (await import("./course-list-page")).CourseListPage);
const CourseDetailPage = lazyPage(async () => (await import("./course-detail-page")).CourseDetailPage);
const LecturePreviewPage = lazyPage(async () => (await import("./lecture-preview-page")).LecturePreviewPage);
const RedeemPage = lazyPage(async () => (await import("./redeem-page")).RedeemPage);
const CoursePage = lazyPage(async () => (await import("./course-page")).CoursePage);
const LecturePage = lazyPage(async () => (await import("./lecture-page")).LecturePage);

export interface LearningRoute {
  /** Relative to the shell's root. */
  readonly path: string;
  readonly element: ReactElement;
}

/** The learner's shell pages; the router puts them behind the student guard. */
export const learningRoutes: readonly LearningRoute[] = [
  { path: "courses", element: <CourseListPage /> },
  { path: "courses/:courseId", element: <CourseDetailPage /> },
  { path: "courses/:courseId/lectures/:lectureId", element: <LecturePreviewPage /> },
  { path: "redeem", element: <RedeemPage /> },
  { path: "learn/:courseId", element: <CoursePage /> },
  { path: "learn/:courseId/lectures/:lectureId", element: <LecturePage /> },
];
