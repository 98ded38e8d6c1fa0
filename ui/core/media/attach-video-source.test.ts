import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { attachVideoSource, type VideoSourceEnvironment } from "./attach-video-source";
import type { HlsEngine, HlsEngineFactory } from "./hls-engine";
import { elementErrorText, engineErrorText, type EngineError } from "./video-errors";

const HLS = "https://cdn.example/v/1/playlist.m3u8";
const MP4 = "https://cdn.example/v/1/clip.mp4";
const CHROME_UA = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Safari/537.36";
const SAFARI_UA = "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15";

type ErrorHandler = Parameters<HlsEngine["onError"]>[0];

function fakeEngine(supported = true) {
  const engines: { loaded: string[]; attached: HTMLVideoElement[]; recoveries: number; destroyed: boolean; raise: ErrorHandler }[] =
    [];
  const factory: HlsEngineFactory = {
    isSupported: () => supported,
    create() {
      const state = { loaded: [] as string[], attached: [] as HTMLVideoElement[], recoveries: 0, destroyed: false, raise: (() => {}) as ErrorHandler };
      engines.push(state);
      return {
        loadSource: (url) => state.loaded.push(url),
        attachMedia: (video) => state.attached.push(video),
        recoverMediaError: () => {
          state.recoveries += 1;
        },
        destroy: () => {
          state.destroyed = true;
        },
        onError: (handler) => {
          state.raise = handler;
        },
      };
    },
  };
  return { factory, engines };
}

function setup(env: Partial<VideoSourceEnvironment> & { canPlayHls?: boolean } = {}) {
  const video = document.createElement("video");
  const load = vi.fn();
  video.load = load;
  video.canPlayType = () => (env.canPlayHls ? "maybe" : "");
  const engine = fakeEngine();
  const errors: string[] = [];
  const environment: VideoSourceEnvironment = {
    mediaSource: env.mediaSource ?? true,
    desktopHost: env.desktopHost ?? false,
    userAgent: env.userAgent ?? CHROME_UA,
    loadEngine: env.loadEngine ?? (() => Promise.resolve(engine.factory)),
  };
  const attach = (url: string) => attachVideoSource(video, url, (text) => errors.push(text), environment);
  return { video, load, engine, errors, attach };
}

describe("attachVideoSource", () => {
  beforeEach(() => {
    vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => {
    vi.restoreAllMocks();
  });

  it.each([
    { case: "an MP4 file", url: MP4, env: {}, engine: false },
    { case: "HLS without any media source interface", url: HLS, env: { mediaSource: false }, engine: false },
    { case: "HLS in Safari in a browser", url: HLS, env: { canPlayHls: true, userAgent: SAFARI_UA }, engine: false },
    { case: "HLS in Chrome, which also claims to play it", url: HLS, env: { canPlayHls: true }, engine: true },
    {
      case: "HLS in the desktop window that could play it itself",
      url: HLS,
      env: { canPlayHls: true, userAgent: SAFARI_UA, desktopHost: true },
      engine: true,
    },
  ])("$case: through the engine = $engine", async ({ url, env, engine: viaEngine }) => {
    const t = setup(env);
    t.attach(url);
    await Promise.resolve();
    await Promise.resolve();
    expect(t.engine.engines.length === 1).toBe(viaEngine);
    if (viaEngine) {
      expect(t.engine.engines[0]?.loaded).toEqual([url]);
      expect(t.engine.engines[0]?.attached).toEqual([t.video]);
      expect(t.video.getAttribute("src")).toBeNull();
    } else {
      expect(t.video.getAttribute("src")).toBe(url);
    }
  });

  it.each([
    { case: "the engine chunk fails to load", loadEngine: () => Promise.reject(new Error("chunk")) },
    { case: "the engine is not supported", loadEngine: () => Promise.resolve(fakeEngine(false).factory) },
  ])("plays directly when $case", async ({ loadEngine }) => {
    const t = setup({ loadEngine });
    t.attach(HLS);
    await vi.waitFor(() => {
      expect(t.video.getAttribute("src")).toBe(HLS);
    });
  });

  it("answers the first fatal media error by recovery alone and shows the second", async () => {
    const t = setup();
    t.attach(HLS);
    await vi.waitFor(() => {
      expect(t.engine.engines).toHaveLength(1);
    });
    const engine = t.engine.engines[0];
    engine?.raise({ type: "mediaError", details: "bufferStalledError", fatal: false });
    engine?.raise({ type: "mediaError", details: "bufferAppendError", fatal: true });
    expect(engine?.recoveries).toBe(1);
    expect(t.errors).toEqual([]);
    engine?.raise({ type: "mediaError", details: "bufferAppendError", fatal: true });
    expect(engine?.recoveries).toBe(1);
    expect(t.errors).toEqual(["Không giải mã được video."]);
    expect(engine?.destroyed).toBe(true);
  });

  it("shows a fatal network error at once", async () => {
    const t = setup();
    t.attach(HLS);
    await vi.waitFor(() => {
      expect(t.engine.engines).toHaveLength(1);
    });
    t.engine.engines[0]?.raise({ type: "networkError", details: "manifestLoadError", status: 403, fatal: true });
    expect(t.errors).toEqual(["Máy chủ video từ chối truy cập (403). Hãy báo cho giảng viên."]);
  });

  it("reports element errors while attached and nothing after the teardown", async () => {
    const t = setup();
    const detach = t.attach(MP4);
    Object.defineProperty(t.video, "error", { configurable: true, value: { code: 3, message: "" } });
    t.video.dispatchEvent(new Event("error"));
    expect(t.errors).toEqual(["Không giải mã được video (codec không được hỗ trợ)."]);

    const hls = setup();
    const stop = hls.attach(HLS);
    await vi.waitFor(() => {
      expect(hls.engine.engines).toHaveLength(1);
    });
    stop();
    detach();
    const engine = hls.engine.engines[0];
    expect(engine?.destroyed).toBe(true);
    engine?.raise({ type: "networkError", details: "fragLoadError", fatal: true });
    hls.video.dispatchEvent(new Event("error"));
    t.video.dispatchEvent(new Event("error"));
    expect(hls.errors).toEqual([]);
    expect(t.errors).toHaveLength(1);
    expect(t.video.getAttribute("src")).toBeNull();
    expect(t.load).toHaveBeenCalled();
  });

  it("starts no engine when torn down while the engine chunk loads", async () => {
    let resolve: (factory: HlsEngineFactory) => void = () => {};
    const t = setup({ loadEngine: () => new Promise((done) => (resolve = done)) });
    t.attach(HLS)();
    resolve(t.engine.factory);
    await Promise.resolve();
    await Promise.resolve();
    expect(t.engine.engines).toEqual([]);
    expect(t.video.getAttribute("src")).toBeNull();
  });
});

describe("error texts", () => {
  it.each<[EngineError, string]>([
    [{ type: "networkError", status: 403 }, "Máy chủ video từ chối truy cập (403). Hãy báo cho giảng viên."],
    [{ type: "networkError", status: 404 }, "Không tìm thấy video trên máy chủ (404)."],
    [{ type: "networkError", status: 502 }, "Lỗi mạng khi tải video (502)."],
    [{ type: "networkError" }, "Lỗi mạng khi tải video."],
    [{ type: "mediaError" }, "Không giải mã được video."],
    [{ type: "muxError" }, "Không phát được video."],
  ])("engine %o", (error, text) => {
    expect(engineErrorText(error)).toBe(text);
  });

  it.each<[{ code?: number; message?: string } | null, string]>([
    [{ code: 1 }, "Trình phát đã huỷ tải video."],
    [{ code: 2 }, "Lỗi mạng khi tải video."],
    [{ code: 3 }, "Không giải mã được video (codec không được hỗ trợ)."],
    [{ code: 4 }, "Định dạng video không được hỗ trợ hoặc không tải được nguồn."],
    [null, "Định dạng video không được hỗ trợ hoặc không tải được nguồn."],
    [{ code: 9 }, "Không phát được video."],
    [{ code: 4, message: "MEDIA_ELEMENT_ERROR: Format error" }, "Định dạng video không được hỗ trợ hoặc không tải được nguồn. (MEDIA_ELEMENT_ERROR: Format error)"],
  ])("element %o", (error, text) => {
    expect(elementErrorText(error)).toBe(text);
  });
});
