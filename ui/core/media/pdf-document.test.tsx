import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { PdfDocument } from "./pdf-document";

const chunk = vi.hoisted(() => ({ available: false }));

vi.mock("./pdf-viewer", () => {
  if (!chunk.available) throw new Error("Failed to fetch dynamically imported module");
  return { PdfViewer: ({ url }: { url: string }) => <p>viewer of {url}</p> };
});

describe("PdfDocument", () => {
  it("shows a spinner while the viewer loads, the fallback when it fails, and loads again on retry", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const user = userEvent.setup();
    render(<PdfDocument url="https://cdn.example/a.pdf" />);
    expect(screen.getByRole("status")).toBeDefined();
    expect(await screen.findByText("Không tải được trình xem tài liệu. Vui lòng thử lại.")).toBeDefined();
    chunk.available = true;
    await user.click(screen.getByRole("button", { name: "Thử lại" }));
    expect(await screen.findByText("viewer of https://cdn.example/a.pdf")).toBeDefined();
  });
});
