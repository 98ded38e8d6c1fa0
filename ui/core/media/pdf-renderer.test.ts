import { afterEach, describe, expect, it, vi, type Mock } from "vitest";

vi.mock("pdfjs-dist/build/pdf.worker.mjs?worker&url", () => ({ default: "/assets/pdf.worker.js" }));
vi.mock("pdfjs-dist", () => ({
  GlobalWorkerOptions: {},
  getDocument: vi.fn(),
  PDFDataRangeTransport: class {
    constructor(
      readonly length: number,
      readonly initialData: Uint8Array | null,
    ) {}
    onDataRange = vi.fn();
  },
}));

const { RangeTransport } = await import("./pdf-renderer");

/** What the transport handed to the renderer, recorded by the stand-in base class. */
function handedOn(transport: InstanceType<typeof RangeTransport>): Mock<(begin: number, chunk: Uint8Array | null) => void> {
  return (transport as unknown as { onDataRange: Mock<(begin: number, chunk: Uint8Array | null) => void> }).onDataRange;
}

describe("RangeTransport", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it("asks for each range without credentials and hands the bytes on", async () => {
    const fetchMock = vi.fn((_url: string, _init: RequestInit) => Promise.resolve(new Response(new Uint8Array(100), { status: 200 })));
    vi.stubGlobal("fetch", fetchMock);
    const transport = new RangeTransport("https://cdn.example/book.pdf", 100);
    transport.requestDataRange(10, 30);
    await vi.waitFor(() => {
      expect(handedOn(transport)).toHaveBeenCalledTimes(1);
    });
    expect(fetchMock.mock.calls[0]?.[1].headers).toEqual({ Range: "bytes=10-29" });
    const [begin, chunk] = handedOn(transport).mock.calls[0] ?? [];
    expect(begin).toBe(10);
    expect(chunk?.length).toBe(20);
  });

  it("logs a failed range request once and does not try again", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const fetchMock = vi.fn(() => Promise.resolve(new Response("", { status: 500 })));
    vi.stubGlobal("fetch", fetchMock);
    const transport = new RangeTransport("https://cdn.example/book.pdf", 100);
    transport.requestDataRange(0, 10);
    await vi.waitFor(() => {
      expect(warn).toHaveBeenCalledWith("PDF range request failed", expect.any(Error));
    });
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(handedOn(transport)).not.toHaveBeenCalled();
  });
});
