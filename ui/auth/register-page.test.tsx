import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeAll, describe, expect, it } from "vitest";
import type { FakeRoute } from "../core/api/testing/fake-fetch";
import { RegisterPage, registrationBody, type RegistrationValues } from "./register-page";
import { failure, landedAt, ok, renderAuthPage } from "./testing/auth-harness";

beforeAll(() => {
  // The list's popover measures its trigger; jsdom has no ResizeObserver.
  if ("ResizeObserver" in globalThis) return;
  globalThis.ResizeObserver = class {
    observe(): void {}
    unobserve(): void {}
    disconnect(): void {}
  };
});

const SCHOOLS = [{ name: "Trường Đại học Bách khoa Hà Nội" }, { name: "Trường Đại học Công nghệ" }];

function open(server: Record<string, FakeRoute> = {}) {
  const page = renderAuthPage(<RegisterPage />, {
    path: "/register",
    server: {
      "GET /reference-institutions?type=school": () => ok(SCHOOLS),
      "GET /reference-institutions?type=company": () => ok([]),
      ...server,
    },
  });
  const user = userEvent.setup();
  async function fillRequired(email = "moi@example.vn") {
    await user.type(screen.getByLabelText("Họ và tên"), "Phan Văn Đức");
    await user.type(screen.getByLabelText("Email"), email);
    await user.type(screen.getByLabelText("Mật khẩu"), "mat-khau-2026");
    await user.type(screen.getByLabelText("Xác nhận mật khẩu"), "mat-khau-2026");
  }
  const submit = () => user.click(screen.getByRole("button", { name: "Đăng ký" }));
  return { ...page, user, fillRequired, submit };
}

describe("registration body", () => {
  const base: RegistrationValues = {
    fullName: "An",
    email: "an@example.vn",
    password: "12345678",
    confirmPassword: "12345678",
    dateOfBirth: "",
    occupation: "",
    institution: "",
  };

  it.each([
    ["nothing optional", base, { fullName: "An", email: "an@example.vn", password: "12345678" }],
    ["an institution left from an occupation since cleared", { ...base, institution: "Trường A" }, { fullName: "An", email: "an@example.vn", password: "12345678" }],
    [
      "every member",
      { ...base, dateOfBirth: "2004-05-06", occupation: "employee", institution: "  Công ty B " },
      { fullName: "An", email: "an@example.vn", password: "12345678", dob: "2004-05-06", occupation: "employee", institution: "Công ty B" },
    ],
    [
      "an occupation without institution",
      { ...base, occupation: "student", institution: "   " },
      { fullName: "An", email: "an@example.vn", password: "12345678", occupation: "student" },
    ],
  ] as const)("with %s", (_case, values: RegistrationValues, body) => {
    expect(registrationBody(values)).toEqual(body);
  });
});

describe("registration page", () => {
  it("checks every rule before sending", async () => {
    const page = open();
    await page.submit();
    for (const text of ["Vui lòng nhập họ và tên", "Vui lòng nhập email", "Mật khẩu phải có ít nhất 8 ký tự", "Vui lòng xác nhận mật khẩu"]) {
      expect(await screen.findByText(text)).toBeTruthy();
    }
    await page.user.type(screen.getByLabelText("Mật khẩu"), "mat-khau-2026");
    await page.user.type(screen.getByLabelText("Xác nhận mật khẩu"), "mat-khau-2025");
    await page.submit();
    expect(await screen.findByText("Mật khẩu xác nhận không khớp")).toBeTruthy();
    expect(page.requests("/auth/users")).toEqual([]);
  });

  it("registers without occupation or institution and goes on to verify the e-mail", async () => {
    const page = open({ "POST /auth/users": () => ok() });
    await page.fillRequired();
    expect(screen.queryByText("Trường học")).toBeNull();
    await page.submit();
    await waitFor(() => {
      expect(landedAt(page.container)).toEqual({ path: "/verify-email", state: { email: "moi@example.vn" } });
    });
    const [request] = page.requests("/auth/users");
    expect(request?.body).toEqual({ fullName: "Phan Văn Đức", email: "moi@example.vn", password: "mat-khau-2026" });
    expect(request?.headers.authorization).toBeUndefined();
  });

  it("marks the e-mail field when the address is registered already (409) and stays", async () => {
    const page = open({ "POST /auth/users": () => failure(409, "Email already registered") });
    await page.fillRequired("hv.an@veltrane.test");
    await page.submit();
    expect(await screen.findByText("Email này đã được đăng ký.")).toBeTruthy();
    expect(screen.getByLabelText("Email").getAttribute("aria-invalid")).toBe("true");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(landedAt(page.container)).toBeNull();
  });

  it("shows another server error as it comes at the top of the form", async () => {
    const page = open({ "POST /auth/users": () => failure(422, "dob: No such calendar date") });
    await page.fillRequired();
    await page.submit();
    expect((await screen.findByRole("alert")).textContent).toBe("dob: No such calendar date");
  });

  it("sends a school typed in when it is not listed, trimmed", async () => {
    const page = open({ "POST /auth/users": () => ok() });
    await page.fillRequired();
    await page.user.selectOptions(screen.getByLabelText("Nghề nghiệp"), "student");
    await page.user.click(screen.getByLabelText("Trường học"));
    expect(await screen.findByRole("option", { name: "Trường Đại học Bách khoa Hà Nội" })).toBeTruthy();

    await page.user.type(screen.getByRole("combobox", { name: "Tìm kiếm" }), "  bách khoa ");
    expect(within(screen.getByRole("listbox")).getAllByRole("option").map((option) => option.textContent)).toEqual([
      "Trường Đại học Bách khoa Hà Nội",
      "Dùng “bách khoa”",
    ]);
    await page.user.click(screen.getByRole("option", { name: "Dùng “bách khoa”" }));
    expect(screen.getByLabelText("Trường học").textContent).toBe("bách khoa");

    await page.submit();
    await waitFor(() => {
      expect(page.requests("/auth/users")).toHaveLength(1);
    });
    expect(page.requests("/auth/users")[0]?.body).toMatchObject({ occupation: "student", institution: "bách khoa" });
  });

  it("offers no typed entry for a listed name, and ticks the chosen one", async () => {
    const page = open();
    await page.user.selectOptions(screen.getByLabelText("Nghề nghiệp"), "student");
    await page.user.click(screen.getByLabelText("Trường học"));
    await page.user.type(await screen.findByRole("combobox", { name: "Tìm kiếm" }), "trường đại học công nghệ{Enter}");
    expect(screen.getByLabelText("Trường học").textContent).toBe("Trường Đại học Công nghệ");
    await page.user.click(screen.getByLabelText("Trường học"));
    const chosen = await screen.findByRole("option", { name: "Trường Đại học Công nghệ" });
    expect(chosen.getAttribute("aria-selected")).toBe("true");
    expect(within(screen.getByRole("listbox")).getAllByRole("option")).toHaveLength(SCHOOLS.length);
  });

  it("asks for a workplace from the company list for someone who works", async () => {
    const page = open();
    await page.user.selectOptions(screen.getByLabelText("Nghề nghiệp"), "employee");
    const picker = screen.getByLabelText("Nơi làm việc");
    expect(picker.textContent).toBe("Tìm công ty…");
    await page.user.click(picker);
    const popup = (await screen.findByText("Nhập tên công ty của bạn")).closest("[role=dialog]");
    expect(popup).not.toBeNull();
    expect(within(popup as HTMLElement).queryAllByRole("option")).toEqual([]);
    expect(page.requests("/reference-institutions?type=company")).toHaveLength(1);
  });
});
