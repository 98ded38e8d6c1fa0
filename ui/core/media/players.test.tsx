import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createFakeHost } from "../testing/fake-host";
import { MediaPlayer } from "./media-player";
import type { VideoProgress } from "./types";
import { VideoPlayer } from "./video-player";

vi.mock("./content-events", () => ({ postContentEvent: vi.fn(() => Promise.resolve()) }));

// jsdom has no media playback; resetting an element is all the players ask of it here.
vi.spyOn(HTMLMediaElement.prototype, "load").mockImplementation(() => {});

function videoElement(): HTMLVideoElement {
  const video = document.querySelector("video");
  if (!video) throw new Error("no video element");
  return video;
}

/** Lets the element report a position and a playing state, as a real one would. */
function drive(video: HTMLVideoElement) {
  const state = { currentTime: 0, paused: true, duration: 100 };
  for (const name of ["currentTime", "paused", "duration"] as const) {
    Object.defineProperty(video, name, {
      configurable: true,
      get: () => state[name],
      set: (value: never) => {
        state[name] = value;
      },
    });
  }
  return (event: string, changes: Partial<typeof state> = {}) => {
    Object.assign(state, changes);
    act(() => {
      video.dispatchEvent(new Event(event));
    });
  };
}

function progressSpy(): Required<Pick<VideoProgress, "onProgress" | "onCompleted">> {
  return { onProgress: vi.fn(), onCompleted: vi.fn() };
}

describe("VideoPlayer", () => {
  it("shows the loading text until the URL is known", () => {
    render(<VideoPlayer url={undefined} />);
    expect(screen.getByRole("status").textContent).toContain("Đang tải video…");
  });

  it("gives the old player's last report to the old player's callbacks when the item changes", () => {
    const first = progressSpy();
    const second = progressSpy();
    const view = render(<VideoPlayer url="https://cdn.example/a.mp4" tracking={{ mediaId: "m1" }} progress={first} />);
    const send = drive(videoElement());
    send("play", { paused: false, currentTime: 0 });
    for (let second = 1; second <= 6; second += 1) send("timeupdate", { currentTime: second });
    view.rerender(<VideoPlayer url="https://cdn.example/b.mp4" tracking={{ mediaId: "m2" }} progress={second} />);
    expect(first.onProgress).toHaveBeenCalledWith(6, 6);
    expect(second.onProgress).not.toHaveBeenCalled();
    expect(videoElement().getAttribute("src")).toBe("https://cdn.example/b.mp4");
  });

  it("covers the video with the element's error and attaches the source again on retry", async () => {
    const user = userEvent.setup();
    render(<VideoPlayer url="https://cdn.example/a.mp4" />);
    const video = videoElement();
    Object.defineProperty(video, "error", { configurable: true, value: { code: 2, message: "" } });
    act(() => {
      video.dispatchEvent(new Event("error"));
    });
    expect(screen.getByRole("alert").textContent).toContain("Lỗi mạng khi tải video.");
    await user.click(screen.getByRole("button", { name: "Thử lại" }));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(video.getAttribute("src")).toBe("https://cdn.example/a.mp4");
  });
});

describe("MediaPlayer", () => {
  let uninstall: (() => void) | undefined;
  afterEach(() => {
    uninstall?.();
    uninstall = undefined;
  });

  it("shows an embed playback in a lazily loaded frame, unchanged", () => {
    render(<MediaPlayer playback={{ kind: "embed", url: "https://video.example/embed/1?x=1" }} />);
    const frame = screen.getByTitle("Video bài giảng");
    expect(frame.getAttribute("src")).toBe("https://video.example/embed/1?x=1");
    expect(frame.getAttribute("allow")).toBe("accelerometer; gyroscope; autoplay; encrypted-media; picture-in-picture; fullscreen");
    expect(frame.hasAttribute("allowfullscreen")).toBe(true);
    expect(frame.getAttribute("loading")).toBe("lazy");
  });

  it("resolves server paths and moves CDN addresses to the media proxy inside the desktop host", () => {
    uninstall = createFakeHost().install();
    render(
      <MediaPlayer
        playback={{ kind: "file", url: "https://cdn.veltrane.vn/v/a.mp4#t=1", thumbnailUrl: null }}
        poster="/media/7/thumb.jpg"
      />,
    );
    expect(videoElement().getAttribute("src")).toBe("media://localhost/v/a.mp4");
    expect(videoElement().getAttribute("poster")).toBe("http://127.0.0.1:8787/media/7/thumb.jpg");
  });
});
