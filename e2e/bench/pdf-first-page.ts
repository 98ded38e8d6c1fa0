// Time to the first drawn page of the 100-page textbook beside a one-page document, both
// opened in the lecture page in Debian's Chromium against the stand-in server and CDN, in
// the same run. The viewer draws only the pages around the current one, so the ratio shows
// what the document's length costs. Needs the UI in E2E_UI_DIST built for E2E_API_PORT.
import { launchChromium } from "../support/browser.ts";
import { startStack } from "../support/stack.ts";
import { seedStorage, signInThroughApi } from "../browser/shell/sign-in.ts";

const RUNS = 5;
const LEARNER = "hv.hoc@veltrane.test";
const BASICS = "Điện tử cơ bản";
const DOCUMENTS = [
  { name: "1-page PDF", lecture: "Điện trở và tụ điện", video: "Tóm tắt nhanh: điện trở", item: "Tóm tắt một trang" },
  { name: "100-page PDF", lecture: "Mạch tổ hợp", video: "Bài giảng: mạch tổ hợp", item: "Giáo trình Vi mạch số" },
] as const;

const stack = await startStack();
const browser = await launchChromium();
try {
  const session = await signInThroughApi(stack, LEARNER);
  const api = async <T>(method: string, path: string, body?: unknown): Promise<T> => {
    const response = await fetch(`${stack.apiOrigin}/api/v1${path}`, {
      method,
      headers: { Authorization: `Bearer ${String(session.accessToken)}`, ...(body === undefined ? {} : { "Content-Type": "application/json" }) },
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}`);
    return ((await response.json()) as { data: T }).data;
  };
  const catalog = await api<{ id: string; title: string }[]>("GET", "/catalog/courses?limit=100");
  const courseId = catalog.find((course) => course.title === BASICS)?.id ?? "";
  const curriculum = await api<{ chapters: { lectures: { id: string; title: string }[] }[] }>("GET", `/me/courses/${courseId}`);
  const lectures = curriculum.chapters.flatMap((chapter) => chapter.lectures);
  // The textbook opens once every item up to it carries the teacher's mark (its lecture and the
  // earlier ones open in order, and within the lecture the video comes first).
  const target = lectures.findIndex((lecture) => lecture.title === "Mạch tổ hợp");
  const earlier = new Set(lectures.slice(0, target + 1).map((lecture) => lecture.id));
  const seed = await api<{ items: Record<string, { lectureId: string }> }>("GET", "/dev/learning/seed");
  for (const [itemId, { lectureId }] of Object.entries(seed.items)) {
    if (earlier.has(lectureId)) await api("POST", "/dev/learning/item-done", { email: LEARNER, itemId: Number(itemId), by: "teacher" });
  }

  const context = await browser.newContext({ viewport: { width: 1400, height: 960 } });
  await seedStorage(context, { session });
  const page = await context.newPage();
  const consoleLines: string[] = [];
  page.on("console", (message) => consoleLines.push(`${message.type()}: ${message.text()}`));

  /** Milliseconds from choosing the document in the outline to its first page drawn with its text. */
  async function firstPage({ lecture: lectureTitle, video, item }: (typeof DOCUMENTS)[number]): Promise<number> {
    const lecture = lectures.find((entry) => entry.title === lectureTitle);
    // A fresh start of the UI each time, so the outline opens on the lecture's chapter.
    await page.goto("about:blank");
    await page.goto(`${stack.uiUrl}#/learn/${courseId}/lectures/${lecture?.id ?? ""}`);
    const outline = page.getByRole("navigation", { name: "Nội dung khoá học" });
    // The lecture's video first, so that choosing the document mounts a fresh viewer.
    await outline.getByRole("button", { name: video }).click();
    await page.getByRole("heading", { level: 1, name: video }).waitFor();
    const button = outline.getByRole("button", { name: item });
    const started = await page.evaluate(() => performance.now());
    await button.click();
    await page
      .locator(".pdf-page[data-page='1'][data-rendered='true']")
      .waitFor({ timeout: 60_000 })
      .catch((reason: unknown) => {
        throw new Error(`${item} was not drawn; the page said:\n${consoleLines.join("\n")}`, { cause: reason });
      });
    return (await page.evaluate(() => performance.now())) - started;
  }

  const times = new Map<string, number[]>(DOCUMENTS.map((document) => [document.name, []]));
  for (let run = 0; run <= RUNS; run += 1) {
    for (const document of DOCUMENTS) {
      const time = await firstPage(document);
      // The first round warms the caches (chunks, worker, fonts) and is not counted.
      if (run > 0) times.get(document.name)?.push(time);
    }
  }
  const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? 0;
  const baseline = median(times.get(DOCUMENTS[0].name) ?? []);
  const measured = median(times.get(DOCUMENTS[1].name) ?? []);
  console.log(
    `  first page drawn: 100-page PDF ${measured.toFixed(0)} ms, baseline 1-page PDF ${baseline.toFixed(0)} ms, ` +
      `ratio ${(measured / baseline).toFixed(2)} (goal ≤ 1.5; median of ${String(RUNS)})`,
  );
  await context.close();
} finally {
  await browser.close();
  await stack.stop();
}
