export { ACCESS_RANK, accessState, daysUntil, midnightOf, type AccessState, type CourseGrant } from "./access";
export { DEFAULT_GRANT_NAME, activeResourceIds, courseGrantsOf, dedupeGrants, toCourseGrant } from "./grants";
export {
  accessBadge,
  accessText,
  chapterOrdinal,
  isCompleted,
  itemOrdinal,
  lectureOrdinal,
  termDateText,
  type AccessBadgeInfo,
  type AccessBadgeTone,
} from "./texts";
export { ITEM_KIND_LABELS, itemKind, itemSummary, videoSeconds, type ItemKind, type ItemSummary } from "./items";
export { serverImageUrl } from "./image-url";
export { PriceBadge } from "./price-badge";
export { EMPTY_ITEMS_TEXT, ItemKindIcon, ItemList } from "./item-list";
export { AccessBadge, AccessText, type AccessProps } from "./access-badge";
export { CourseThumbnail, type CourseThumbnailProps } from "./course-thumbnail";
export { ProgressBar } from "./progress-bar";
export { courseCardModel, type CourseCardModel, type CourseListEntry } from "./course-entry";
export { CourseCard, type CourseCardProps } from "./course-card";
export { NO_ACCESS_TEXT, lockText } from "./lock-text";
export { REQUIREMENTS_LABEL, requirementChip, type ChipTone, type RequirementChip } from "./requirement-chip";
export { RequirementChips } from "./requirement-chips";
export { QUIZ_STATUS_TEXTS, quizPanelCase, quizPanelTicks, timeLeftUntil, type QuizPanelCase, type QuizWording } from "./quiz-panel-case";
export { DEFAULT_QUIZ_TITLE, QUIZ_ACCESS_FAILED, QuizAccessPanel, type QuizAccessPanelProps } from "./quiz-access-panel";
export { fetchLectureQuizAccess, lectureQuizAccessQuery, quizAccessKeys, quizRequestBody, requestQuizAttempt, useQuizRequest } from "./quiz-access-calls";
