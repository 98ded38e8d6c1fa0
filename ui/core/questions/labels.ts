import {
  type ATTACHMENT_MEDIA_TYPES,
  type ATTEMPT_STATUSES,
  type EXAM_SCHEDULE_TYPES,
  type QUESTION_STATUSES,
  QUESTION_TYPES,
  TEST_TYPES,
  type QuestionType,
} from "../contract";

type Labels<Keys extends readonly string[]> = Readonly<Record<Keys[number], string>>;

function lookup<Keys extends readonly string[]>(labels: Labels<Keys>, value: string): string | undefined {
  return Object.hasOwn(labels, value) ? labels[value as Keys[number]] : undefined;
}

const AUTHORING_TYPE_LABELS: Labels<typeof QUESTION_TYPES> = {
  single_choice: "Một đáp án",
  multi_choice: "Nhiều đáp án",
  true_false: "Đúng/Sai",
  ordering: "Sắp xếp",
  fill_in: "Điền khuyết",
  essay: "Tự luận",
};

const EXAM_TYPE_LABELS: Labels<typeof QUESTION_TYPES> = { ...AUTHORING_TYPE_LABELS, true_false: "Đúng / Sai" };

/** The label of the authoring screens (bank, editors, pickers, quiz preview); none for an unknown type. */
export function questionTypeLabel(type: string): string | undefined {
  return lookup(AUTHORING_TYPE_LABELS, type);
}

/** The label of the exam screens (taking, results, grading); none for an unknown type. */
export function examQuestionTypeLabel(type: string): string | undefined {
  return lookup(EXAM_TYPE_LABELS, type);
}

/** The six types with their authoring labels, in their fixed order (type pickers and filters). */
export const QUESTION_TYPE_CHOICES: readonly { readonly value: QuestionType; readonly label: string }[] =
  QUESTION_TYPES.map((value) => ({ value, label: AUTHORING_TYPE_LABELS[value] }));

export const DIFFICULTY_LEVELS = [1, 2, 3, 4, 5] as const;
export const DEFAULT_DIFFICULTY = 3;

/** How an editor offers a level: "Mức 3". */
export function difficultyChoiceLabel(level: number): string {
  return `Mức ${level}`;
}

/** How a list shows a level: "3/5". */
export function difficultyText(level: number): string {
  return `${level}/5`;
}

const QUESTION_STATUS_LABELS: Labels<typeof QUESTION_STATUSES> = { draft: "Nháp", published: "Đã xuất bản" };

/** Question and test statuses share their labels. */
export function statusLabel(status: string): string | undefined {
  return lookup(QUESTION_STATUS_LABELS, status);
}

const TEST_STATUS_DESCRIPTIONS: Labels<typeof QUESTION_STATUSES> = {
  draft: "Đề đang soạn thảo, chưa dùng được cho ca thi.",
  published: "Đề đã xuất bản, sẵn sàng đưa vào ca thi.",
};

export function testStatusDescription(status: string): string | undefined {
  return lookup(TEST_STATUS_DESCRIPTIONS, status);
}

const ATTACHMENT_LABELS: Labels<typeof ATTACHMENT_MEDIA_TYPES> = {
  document: "Tài liệu (PDF)",
  image: "Hình ảnh",
  video: "Video",
};

export function attachmentTypeLabel(mediaType: string): string | undefined {
  return lookup(ATTACHMENT_LABELS, mediaType);
}

const ATTEMPT_STATUS_LABELS: Labels<typeof ATTEMPT_STATUSES> = {
  in_progress: "Đang làm",
  submitted: "Đã nộp",
  graded: "Đã chấm",
};

export function attemptStatusLabel(status: string): string | undefined {
  return lookup(ATTEMPT_STATUS_LABELS, status);
}

const SCHEDULE_TYPE_LABELS: Labels<typeof EXAM_SCHEDULE_TYPES> = {
  centralized: "Tập trung",
  in_course: "Trong khoá học",
};

export function examScheduleTypeLabel(type: string): string | undefined {
  return lookup(SCHEDULE_TYPE_LABELS, type);
}

const TEST_TYPE_LABELS: Labels<typeof TEST_TYPES> = {
  entrance: "Đầu vào",
  quiz: "Quiz",
  midterm: "Giữa kỳ",
  final: "Cuối kỳ",
};

export function testTypeLabel(type: string): string | undefined {
  return lookup(TEST_TYPE_LABELS, type);
}

export const TEST_TYPE_CHOICES = TEST_TYPES.map((value) => ({ value, label: TEST_TYPE_LABELS[value] }));
