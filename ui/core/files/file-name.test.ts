import { describe, expect, it } from "vitest";
import { cleanFileName, exportFileName, FALLBACK_FILE_NAME } from "./file-name";

describe("cleanFileName", () => {
  it.each([
    ["bao-cao.csv", "bao-cao.csv"],
    ["Báo cáo quý 1.csv", "Báo cáo quý 1.csv"],
    ['a/b\\c:d*e?f"g<h>i|j.csv', "a_b_c_d_e_f_g_h_i_j.csv"],
    ["dòng\nmới\tvà\u0000nul\u007f.txt", "dòng_mới_và_nul_.txt"],
    ["  nhiều    khoảng   trắng  .csv ", "nhiều khoảng trắng .csv"],
    ["..ẩn.csv", "ẩn.csv"],
    ["kết thúc bằng chấm...", "kết thúc bằng chấm"],
    ["Tie\u0302\u0301ng.csv", "Tiếng.csv"],
  ])("%j is saved as %j", (name, cleaned) => {
    expect(cleanFileName(name)).toBe(cleaned);
  });

  it.each(["", "   ", "...", "???", "/\\:*", ". _ ."])("falls back for %j", (name) => {
    expect(cleanFileName(name)).toBe(FALLBACK_FILE_NAME);
    expect(cleanFileName(name, "bao-cao.csv")).toBe("bao-cao.csv");
  });

  it("cleans the fallback too", () => {
    expect(cleanFileName("?", "báo/cáo.csv")).toBe("báo_cáo.csv");
  });
});

describe("exportFileName", () => {
  it.each([
    ["Doanh thu tháng 3", "csv", undefined, "Doanh thu tháng 3.csv"],
    ["Doanh thu: 3/2026", ".csv", undefined, "Doanh thu_ 3_2026.csv"],
    ["", "csv", "bao-cao", "bao-cao.csv"],
    ["***", "csv", undefined, `${FALLBACK_FILE_NAME}.csv`],
    ["ghi-chu", "", undefined, "ghi-chu"],
  ])("%j with extension %j gives %j", (title, extension, fallback, name) => {
    expect(exportFileName(title, extension, fallback)).toBe(name);
  });

  it("shortens a long title but keeps the extension", () => {
    const name = exportFileName("ả".repeat(400), "csv");
    expect(name).toBe(`${"ả".repeat(150)}.csv`);
  });
});
