import { describe, expect, it } from "vitest";
import { localTimeIsZone, testTimeZone } from "../testing/time-zone";
import {
  formatDate,
  formatDateTime,
  formatDayMonth,
  formatMonthYear,
  formatTime,
  formatTimeOnDate,
  isSameLocalDay,
  localDate,
  parseDate,
  toDateText,
  type DateInput,
} from "./dates";

// Local times are built from their parts, so every expectation below holds in any zone.
const at = (year: number, month: number, day: number, hour = 0, minute = 0) => new Date(year, month - 1, day, hour, minute);

it("runs in the zone its test project names", () => {
  expect(localTimeIsZone(testTimeZone())).toBe(true);
});

describe("localDate", () => {
  it.each([
    ["2026-03-08", at(2026, 3, 8)],
    [" 2024-02-29 ", at(2024, 2, 29)],
    ["2026-12-31", at(2026, 12, 31)],
  ])("reads %j as the local midnight", (text, expected) => {
    const date = localDate(text);
    expect(date?.getTime()).toBe(expected.getTime());
    expect([date?.getHours(), date?.getMinutes()]).toEqual([0, 0]);
  });

  it.each(["2026-02-29", "2026-02-30", "2026-13-01", "2026-00-10", "26-03-08", "2026-3-8", "2026-03-08T00:00:00Z", ""])(
    "refuses %j",
    (text) => {
      expect(localDate(text)).toBeNull();
    },
  );
});

describe("parseDate", () => {
  it.each<[string, DateInput, Date | null]>([
    ["a bare day, at its local midnight", "2026-03-08", at(2026, 3, 8)],
    ["a local time without zone", "2026-03-08T14:05:00", at(2026, 3, 8, 14, 5)],
    ["a time value", at(2026, 3, 8, 14, 5).getTime(), at(2026, 3, 8, 14, 5)],
    ["a Date", at(2026, 3, 8, 14, 5), at(2026, 3, 8, 14, 5)],
    ["nothing", null, null],
    ["an absent value", undefined, null],
    ["an empty text", "", null],
    ["an unreadable text", "thứ hai", null],
    ["an invalid Date", new Date(Number.NaN), null],
  ])("reads %s", (_, input, expected) => {
    expect(parseDate(input)?.getTime() ?? null).toBe(expected?.getTime() ?? null);
  });

  it("gives a copy of a Date, not the Date itself", () => {
    const original = at(2026, 3, 8);
    expect(parseDate(original)).not.toBe(original);
  });
});

describe("date and time texts", () => {
  it.each<[DateInput, string, string, string, string, string]>([
    // input, dd/MM/yyyy HH:mm, dd/MM/yyyy, HH:mm, dd/MM, MM/yyyy
    [at(2026, 1, 5, 9, 7), "05/01/2026 09:07", "05/01/2026", "09:07", "05/01", "01/2026"],
    [at(2026, 12, 31, 23, 59), "31/12/2026 23:59", "31/12/2026", "23:59", "31/12", "12/2026"],
    [at(2026, 3, 8, 0, 0), "08/03/2026 00:00", "08/03/2026", "00:00", "08/03", "03/2026"],
    ["2026-03-08", "08/03/2026 00:00", "08/03/2026", "00:00", "08/03", "03/2026"],
    ["2026-11-01T12:30:00", "01/11/2026 12:30", "01/11/2026", "12:30", "01/11", "11/2026"],
    [at(2026, 7, 4, 18, 45).getTime(), "04/07/2026 18:45", "04/07/2026", "18:45", "04/07", "07/2026"],
  ])("%s", (input, dateTime, date, time, dayMonth, monthYear) => {
    expect([formatDateTime(input), formatDate(input), formatTime(input), formatDayMonth(input), formatMonthYear(input)]).toEqual([
      dateTime,
      date,
      time,
      dayMonth,
      monthYear,
    ]);
  });

  it.each<[DateInput]>([[null], [undefined], [""], ["không rõ"], [Number.NaN]])("gives nothing, or the fallback, for %j", (input) => {
    expect([formatDateTime(input), formatDate(input), formatTime(input)]).toEqual(["", "", ""]);
    expect([formatDateTime(input, "—"), formatDate(input, "—"), formatTime(input, "—")]).toEqual(["—", "—", "—"]);
  });

  // One instant, shown in the zone of the run.
  const instantTexts: Record<string, string> = {
    "Asia/Ho_Chi_Minh": "01/05/2026 06:30",
    "America/New_York": "30/04/2026 19:30",
  };

  it("shows a server time in the local zone", () => {
    expect(formatDateTime("2026-04-30T23:30:00Z")).toBe(instantTexts[testTimeZone()]);
  });
});

describe("formatTimeOnDate", () => {
  it.each<[DateInput, string]>([
    [at(2026, 10, 7, 14, 5), "14:05 ngày 07/10/2026"],
    [at(2026, 1, 1, 0, 0), "00:00 ngày 01/01/2026"],
    [null, "—"],
    ["không rõ", "—"],
  ])("%s reads %s", (input, text) => {
    expect(formatTimeOnDate(input, "—")).toBe(text);
  });
});

describe("toDateText and isSameLocalDay", () => {
  it.each([
    [at(2026, 1, 5, 23, 30), "2026-01-05"],
    [at(2026, 3, 8, 0, 0), "2026-03-08"],
    [at(987, 10, 9), "0987-10-09"],
  ])("writes %s as its local day", (date, text) => {
    expect(toDateText(date)).toBe(text);
    expect(localDate(text)?.getTime()).toBe(at(date.getFullYear(), date.getMonth() + 1, date.getDate()).getTime());
  });

  it.each([
    [at(2026, 3, 8, 0, 0), at(2026, 3, 8, 23, 59), true],
    [at(2026, 3, 8, 23, 59), at(2026, 3, 9, 0, 0), false],
    [at(2026, 3, 8), at(2025, 3, 8), false],
  ])("%s and %s on one day: %s", (a, b, same) => {
    expect(isSameLocalDay(a, b)).toBe(same);
  });
});
