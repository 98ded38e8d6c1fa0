import { describe, expect, it } from "vitest";
import type { ItemLock, QuizAccess } from "../contract";
import { quizPanelCase, quizPanelTicks, type QuizPanelCase } from "./quiz-panel-case";

const NOW = Date.parse("2026-12-15T10:00:00Z");
const inSeconds = (seconds: number) => new Date(NOW + seconds * 1000).toISOString();

function access(overrides: Partial<QuizAccess> = {}): QuizAccess {
  return {
    status: null,
    reason: null,
    windowEnd: null,
    cooldownUntil: null,
    scheduleId: null,
    durationMin: 30,
    quizTitle: "Kiểm tra chương 1",
    studentNote: null,
    resolverNote: null,
    resolution: null,
    canRequest: true,
    attemptNo: 0,
    autoApproveLimit: 3,
    ...overrides,
  };
}

type Lock = Pick<ItemLock, "done" | "state" | "attempts">;
const REQUEST_TEXT =
  "Bài kiểm tra này cần bạn yêu cầu mở lượt làm. Khi được duyệt, bạn có 1 ngày để bắt đầu, và 30 phút để hoàn thành kể từ lúc bắt đầu. 3 lượt đầu được duyệt tự động, sau đó cần quản trị viên tổ chức cấp quyền.";

describe("quiz access panel cases, first match wins", () => {
  it.each<[string, QuizAccess, Lock | null, Partial<QuizPanelCase>]>([
    [
      "1. an open window with time left",
      access({ status: "window_open", reason: "window_open", windowEnd: inSeconds(3725), scheduleId: "s-1", durationMin: null }),
      { done: true, state: null },
      { kind: "window", timeLeft: "1h 2m 5s", duration: "Thời gian làm bài: không giới hạn.", scheduleId: "s-1" },
    ],
    [
      "1. an open window without an end still offers the attempt, without the time sentence",
      access({ status: "window_open", reason: "window_open", scheduleId: "s-1" }),
      null,
      { kind: "window", timeLeft: null, duration: "Thời gian làm bài: 30 phút, tính từ lúc bắt đầu." },
    ],
    [
      "2. a request awaiting the owner, with the student's note",
      access({ status: "awaiting_owner", reason: "awaiting_owner", studentNote: "Cho em làm lại" }),
      { done: true, state: null },
      { kind: "awaiting", note: "Cho em làm lại" },
    ],
    [
      "4. passed, marked by the teacher, with the resolution badge",
      access({ status: "completed", resolution: "marked_passed" }),
      { done: true, state: "done_by_teacher" },
      { kind: "done", badge: "Giảng viên đã đánh dấu bạn đạt quiz này", text: "Giảng viên đã đánh dấu bạn đạt bài kiểm tra này." },
    ],
    [
      "4. passed on one's own",
      access({ status: "completed" }),
      { done: true, state: null },
      { kind: "done", badge: null, text: "Bạn đã đạt bài kiểm tra này." },
    ],
    [
      "5. attempts used up, after a denied request",
      access({ status: "denied", resolution: "denied", canRequest: false }),
      { done: false, state: "exhausted", attempts: { allowed: 2, used: 2 } },
      {
        kind: "exhausted",
        button: "Gửi lại yêu cầu",
        canRequest: false,
        text: "Bạn đã dùng hết 2 lượt mà chưa đạt yêu cầu. Gửi yêu cầu để giảng viên cho thêm lượt hoặc xem xét bài làm của bạn.",
      },
    ],
    [
      "5. attempts used up, the count from the auto-approval limit",
      access({ resolution: "unlocked_next" }),
      { done: false, state: "exhausted" },
      { kind: "exhausted", button: "Gửi yêu cầu làm lại", badge: "Giảng viên đã mở bài tiếp theo cho bạn" },
    ],
    [
      "6. cooldown with time left",
      access({ reason: "cooldown", cooldownUntil: inSeconds(90) }),
      { done: false, state: "exhausted" },
      { kind: "cooldown", text: "Bạn cần đợi 1m 30s nữa mới có thể yêu cầu làm lại.", button: "Yêu cầu làm bài" },
    ],
    [
      "6. cooldown without a time",
      access({ reason: "cooldown", cooldownUntil: inSeconds(-5) }),
      null,
      { kind: "cooldown", text: "Bạn cần đợi một lúc nữa mới có thể yêu cầu làm lại." },
    ],
    [
      "7. denied with the resolver's note",
      access({ status: "denied", resolverNote: "Chưa đủ điều kiện", canRequest: false }),
      null,
      { kind: "denied", text: "Yêu cầu trước đã bị từ chối: “Chưa đủ điều kiện”. Bạn có thể gửi lại yêu cầu mới.", row: null },
    ],
    [
      "7. denied without a note, may ask again",
      access({ status: "denied", attemptNo: 1 }),
      null,
      {
        kind: "denied",
        text: "Yêu cầu trước đã bị từ chối. Bạn có thể gửi lại yêu cầu mới.",
        row: { label: "Yêu cầu làm bài", disabled: false, history: "Đã yêu cầu 1 lần" },
      },
    ],
    [
      "8. no request yet (a null status)",
      access(),
      null,
      { kind: "request", badge: null, text: REQUEST_TEXT, row: { label: "Yêu cầu làm bài", disabled: false, history: null } },
    ],
    [
      "8. a window that has closed falls back to the request offer",
      access({ status: "window_open", windowEnd: inSeconds(-1), scheduleId: "s-1", attemptNo: 3, canRequest: false }),
      null,
      { kind: "request", row: { label: "Yêu cầu làm bài", disabled: true, history: "Đã yêu cầu 3 lần · từ lần 4 cần duyệt thủ công" } },
    ],
  ])("%s", (_name, given, lock, expected) => {
    expect(quizPanelCase(given, lock, NOW)).toMatchObject(expected);
  });

  it("uses the retake wording for the request offer and the cooldown button", () => {
    expect(quizPanelCase(access({ durationMin: null }), null, NOW, { retake: true })).toMatchObject({
      text: "Bạn có thể yêu cầu một lượt làm mới cho bài kiểm tra này. Khi được duyệt, bạn có 1 ngày để bắt đầu; thời gian làm bài không giới hạn. 3 lượt đầu được duyệt tự động, sau đó cần quản trị viên tổ chức cấp quyền.",
      row: { label: "Yêu cầu làm lại" },
    });
    expect(quizPanelCase(access({ reason: "cooldown" }), null, NOW, { retake: true })).toMatchObject({ button: "Yêu cầu làm lại" });
  });

  it.each<[string, QuizAccess | undefined, boolean]>([
    ["no access yet", undefined, false],
    ["a window with an end", access({ status: "window_open", windowEnd: inSeconds(60) }), true],
    ["a cooldown with an end", access({ reason: "cooldown", cooldownUntil: inSeconds(60) }), true],
    ["a cooldown without an end", access({ reason: "cooldown" }), false],
    ["a request offer", access(), false],
  ])("ticks every second only while a time runs: %s", (_name, given, ticks) => {
    expect(quizPanelTicks(given)).toBe(ticks);
  });
});
