import { useQuery } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter } from "react-router";
import { describe, expect, it, onTestFinished } from "vitest";
import { installApiClient } from "../api";
import { json } from "../api/testing/fake-fetch";
import type { QuizAccess } from "../contract";
import { session } from "../session/testing/fixtures";
import { platformRoute, sessionHarness } from "../session/testing/harness";
import { QuizAccessPanel } from "./quiz-access-panel";
import { lectureQuizAccessQuery, useQuizRequest } from "./quiz-access-calls";

const EXHAUSTED: QuizAccess = { status: "denied", reason: null, resolution: "denied", canRequest: true, attemptNo: 4, autoApproveLimit: 3 };

function Panel() {
  const access = useQuery(lectureQuizAccessQuery("l-1"));
  const request = useQuizRequest("l-1");
  return <QuizAccessPanel title="" query={access} lock={{ done: false, state: "exhausted", attempts: { allowed: 2, used: 2 } }} request={request} />;
}

function renderPanel(answers: { access: () => Response; request: () => Response }) {
  const harness = sessionHarness({
    session: session(),
    route: platformRoute({ "GET /me/lectures/l-1/quiz-access": answers.access, "POST /quiz-attempt-requests": answers.request }),
  });
  onTestFinished(installApiClient(harness.api));
  render(
    <harness.Wrapper>
      <MemoryRouter>
        <Panel />
      </MemoryRouter>
    </harness.Wrapper>,
  );
  return harness;
}

describe("quiz access panel", () => {
  it("sends the trimmed note, reads the access again, clears the note and says an owner must approve", async () => {
    const harness = renderPanel({
      access: () => json(200, { data: { ...EXHAUSTED, quizTitle: "Kiểm tra: Cổng logic" } }),
      request: () => json(201, { data: { status: "awaiting_owner" } }),
    });
    await screen.findByRole("heading", { name: "Kiểm tra: Cổng logic" });
    const note = screen.getByLabelText("Lời nhắn cho giảng viên (không bắt buộc)");
    await userEvent.type(note, "  Xin thêm một lượt  ");
    await userEvent.click(screen.getByRole("button", { name: "Gửi lại yêu cầu" }));

    await waitFor(() => {
      expect(harness.toasts).toEqual([{ kind: "success", message: "Đã gửi yêu cầu. Giảng viên sẽ duyệt và thông báo cho bạn." }]);
    });
    expect(harness.server.to("/quiz-attempt-requests").map((request) => request.body)).toEqual([{ lectureId: "l-1", note: "Xin thêm một lượt" }]);
    expect(harness.server.to("/me/lectures/l-1/quiz-access")).toHaveLength(2);
    expect((note as HTMLTextAreaElement).value).toBe("");
  });

  it("shows the failure with retry when the access cannot be read", async () => {
    renderPanel({ access: () => json(503, { error: "Unavailable" }), request: () => json(500, {}) });
    await screen.findByRole("button", { name: "Thử lại" }, { timeout: 4000 });
    expect(screen.getByRole("heading", { name: "Bài kiểm tra trong khoá" })).toBeTruthy();
  });
});
