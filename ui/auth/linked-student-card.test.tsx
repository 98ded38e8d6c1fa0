import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { json } from "../core/api/testing/fake-fetch";
import { profile, session } from "../core/session/testing/fixtures";
import { LinkedStudentCard } from "./linked-student-card";
import { ok, renderAuthPage } from "./testing/auth-harness";

const LINKED = { id: "s-1", fullName: "An (học viên)", email: "an.hocvien@example.vn" };

describe("LinkedStudentCard", () => {
  it("creates the linked student, reloads the profile and then shows how to use it", async () => {
    const pointer = userEvent.setup();
    let created = false;
    const view = renderAuthPage(<LinkedStudentCard />, {
      path: "/",
      session: session(),
      server: {
        "GET /me": () => json(200, { data: profile({ linkedStudent: created ? LINKED : null }) }),
        "POST /me/linked-student": () => {
          created = true;
          return ok(LINKED);
        },
      },
    });
    await pointer.click(await screen.findByRole("button", { name: "Đăng ký tài khoản học viên" }));

    expect(await screen.findByText("an.hocvien@example.vn")).toBeTruthy();
    expect(
      screen.getByText('Dùng "Xem như học viên" ở góc trên để vào khoá học, làm bài thi và gửi yêu cầu bằng tài khoản này.'),
    ).toBeTruthy();
    expect(screen.getByText("Không dùng để đăng nhập trực tiếp.")).toBeTruthy();
    await waitFor(() => {
      expect(view.toasts).toContainEqual({ kind: "success", message: "Đã đăng ký tài khoản học viên." });
    });
  });

  it("shows the fallback when creating fails", async () => {
    const pointer = userEvent.setup();
    const view = renderAuthPage(<LinkedStudentCard />, {
      path: "/",
      session: session(),
      server: { "POST /me/linked-student": () => Promise.reject(new Error("offline")) },
    });
    await pointer.click(await screen.findByRole("button", { name: "Đăng ký tài khoản học viên" }));
    await waitFor(() => {
      expect(view.toasts.map((t) => t.kind)).toEqual(["error"]);
    });
  });
});
