// Short test media made with ffmpeg at run time: an MP4 file and an HLS stream (H.264/AAC);
// also the same MP4 file grown past the size that the host answers whole, and random bytes.
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { appendFileSync, copyFileSync, mkdirSync, writeFileSync } from "node:fs";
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
  // A top-level `free` box after the movie: players skip it, and the file is now 12 MiB larger.
  const padding = Buffer.alloc(12 * 1024 * 1024);
  padding.writeUInt32BE(padding.length, 0);
  padding.write("free", 4, "latin1");
  copyFileSync(join(root, "clip.mp4"), join(root, "clip-large.mp4"));
  appendFileSync(join(root, "clip-large.mp4"), padding);
  writeFileSync(join(root, "large.bin"), randomBytes(20 * 1024 * 1024));
}
