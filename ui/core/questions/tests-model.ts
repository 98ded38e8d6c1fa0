import type { TestPart } from "../contract";

/** A test created from the editor starts with this name and type `quiz`. */
export const NEW_TEST_NAME = "Đề thi mới";

/** Shown when a test lists a question that the bank list does not hold. */
export const MISSING_QUESTION_TEXT = "—";

/** A part's title: its name, or "Phần {n}" (n its 1-based place) when the name is missing or blank. */
export function testPartTitle(part: Pick<TestPart, "name">, index: number): string {
  const name = part.name?.trim();
  return name ? name : `Phần ${index + 1}`;
}

/** A part's name as the delete prompt quotes it. */
export function testPartPromptName(part: Pick<TestPart, "name">): string {
  const name = part.name?.trim();
  return name ? name : "chưa đặt tên";
}

/** The question count of a test: the sum over its parts when it has any, else its fixed questions. */
export function testQuestionCount(fixedCount: number, parts: readonly Pick<TestPart, "questions">[]): number {
  return parts.length > 0 ? parts.reduce((sum, part) => sum + part.questions.length, 0) : fixedCount;
}

/** A part can be added only while the test has no fixed questions. */
export const PART_NEEDS_NO_FIXED_TEXT = "Gỡ câu hỏi cố định trước khi thêm phần.";

export function canAddPart(fixedCount: number): boolean {
  return fixedCount === 0;
}
