import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { CATALOG_FAILED, CourseListPage, GRANTS_FAILED } from "./course-list-page";
import { API, catalogCourse, courseEnrollment, failure, gets, mockServer, ok, renderLearningPage } from "./testing/catalog-harness";

const server = mockServer();

const CATALOG = [
  catalogCourse("dien-tu", { title: "Điện tử cơ bản", tagIds: ["t-kt"] }),
  catalogCourse("tieng-anh", { title: "Tiếng Anh giao tiếp", tagIds: ["t-nn"] }),
];
const GRANTS = [courseEnrollment("rieng", { resourceTitle: "Khoá riêng của lớp" })];
const TAGS = [
  { id: "t-kt", name: "Kỹ thuật", color: "#0ea5e9" },
  { id: "t-nn", name: "Ngoại ngữ", color: null },
];

function answer(overrides: Partial<Record<string, () => Response>> = {}) {
  const routes: Record<string, () => Response> = {
    "/catalog/courses": () => ok(CATALOG),
    "/me/enrollments": () => ok(GRANTS),
    "/me/progress": () => ok([]),
    "/catalog/tags": () => ok(TAGS),
  };
  for (const [path, route] of Object.entries(overrides)) if (route) routes[path] = route;
  server.use(...gets(routes));
}

function renderList() {
  return renderLearningPage(<CourseListPage />, { path: "/courses", pattern: "/courses" });
}

/** An answer the client cannot read: the page then shows its own fallback sentence. */
const unreadable = () => ok({ unexpected: true });

const titles = () => within(screen.getByRole("list", { name: "Danh sách khoá học" })).getAllByRole("heading").map((h) => h.textContent);

describe("course list page", () => {
  it("reads the catalogue (100 courses, no filters), the course enrolments, progress and tags", async () => {
    const asked: string[] = [];
    server.events.on("request:start", ({ request }) => {
      asked.push(request.url.replace(API, ""));
    });
    answer();
    renderList();
    await screen.findByText("Điện tử cơ bản");
    expect(asked).toEqual(
      expect.arrayContaining(["/catalog/courses?limit=100", "/me/enrollments?resourceType=course&limit=100", "/me/progress", "/catalog/tags"]),
    );
    server.events.removeAllListeners();
  });

  it("shows only the grants' error block when the learner's courses fail, and retries all three", async () => {
    let grantCalls = 0;
    let catalogCalls = 0;
    answer({
      "/me/enrollments": () => (++grantCalls <= 2 ? unreadable() : ok(GRANTS)),
      "/catalog/courses": () => {
        catalogCalls += 1;
        return ok(CATALOG);
      },
    });
    renderList();
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain(GRANTS_FAILED);
    expect(screen.queryByText("Điện tử cơ bản")).toBeNull();

    await userEvent.click(within(alert).getByRole("button", { name: "Thử lại" }));
    await screen.findByText("Khoá riêng của lớp");
    expect(catalogCalls).toBe(2);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows the catalogue's error block above the learner's own courses when only the catalogue fails", async () => {
    answer({ "/catalog/courses": unreadable });
    renderList();
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain(CATALOG_FAILED);
    expect(titles()).toEqual(["Khoá riêng của lớp"]);
    expect(screen.queryByText("Chưa có khoá học nào")).toBeNull();
  });

  it("leaves the tag chips out, without an error, when the tags fail", async () => {
    answer({ "/catalog/tags": () => failure(500) });
    renderList();
    await screen.findByText("Điện tử cơ bản");
    expect(screen.queryByRole("group", { name: "Lọc theo chủ đề" })).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("filters by a tag chip, and a second click on it clears the filter", async () => {
    answer();
    renderList();
    const chips = await screen.findByRole("group", { name: "Lọc theo chủ đề" });
    await screen.findByText("Điện tử cơ bản");
    const chip = within(chips).getByRole("button", { name: "Ngoại ngữ" });
    await userEvent.click(chip);
    expect(titles()).toEqual(["Tiếng Anh giao tiếp"]);
    expect(chip.getAttribute("aria-pressed")).toBe("true");
    await userEvent.click(chip);
    expect(titles()).toHaveLength(3);
    expect(within(chips).getByRole("button", { name: "Tất cả" }).getAttribute("aria-pressed")).toBe("true");
  });

  it("searches without diacritics once typing stops, and says when nothing matches", async () => {
    answer();
    renderList();
    await screen.findByText("Điện tử cơ bản");
    const box = screen.getByLabelText("Tìm khoá học");
    await userEvent.type(box, "dien tu");
    await waitFor(() => {
      expect(titles()).toEqual(["Điện tử cơ bản"]);
    });
    await userEvent.clear(box);
    await userEvent.type(box, "hoa hoc");
    await screen.findByText("Không có khoá học phù hợp");
  });

  it("says the catalogue is empty when there is nothing at all", async () => {
    answer({ "/catalog/courses": () => ok([]), "/me/enrollments": () => ok([]) });
    renderList();
    await screen.findByText("Chưa có khoá học nào");
  });
});
