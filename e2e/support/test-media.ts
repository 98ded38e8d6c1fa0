// Short test media made with ffmpeg at run time: an MP4 file and an HLS stream (H.264/AAC).
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

export function makeTestMedia(root: string): void {
  mkdirSync(join(root, "hls"), { recursive: true });
  const source = ["-f", "lavfi", "-i", "testsrc=duration=6:size=320x240:rate=25", "-f", "lavfi", "-i", "sine=duration=6"];
  const codecs = ["-c:v", "libx264", "-pix_fmt", "yuv420p", "-profile:v", "baseline", "-c:a", "aac", "-shortest"];
  const ffmpeg = (args: string[]) => execFileSync("ffmpeg", ["-loglevel", "error", "-y", ...args], { stdio: "inherit" });
  ffmpeg([...source, ...codecs, "-movflags", "+faststart", join(root, "clip.mp4")]);
  ffmpeg([
    ...source,
    ...codecs,
    "-f",
    "hls",
    "-hls_time",
    "2",
    "-hls_playlist_type",
    "vod",
    "-hls_segment_filename",
    join(root, "hls", "seg%d.ts"),
    join(root, "hls", "index.m3u8"),
  ]);
  writeFileSync(join(root, "hello.txt"), "xin chào");
}
