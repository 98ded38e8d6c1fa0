// A stand-in CDN on 127.0.0.1 serving files from a folder, refusing requests without the
// platform's Referer and the desktop host's User-Agent, with byte ranges like a real CDN.
// Two query words change how a body is sent: `chunked` leaves out its length (chunked
// transfer coding), `break=N` drops the connection after N bytes of it.
import { createReadStream, statSync } from "node:fs";
import { createServer, type ServerResponse, type Server } from "node:http";
import { extname, join, normalize } from "node:path";

const TYPES: Record<string, string> = {
  ".mp4": "video/mp4",
  ".m3u8": "application/vnd.apple.mpegurl",
  ".ts": "video/mp2t",
  ".txt": "text/plain; charset=utf-8",
};

export interface LoopbackCdn {
  origin: string;
  /** `target` is the request target exactly as sent; `path` its normalised path and query. */
  requests: { path: string; target: string; referer?: string; userAgent?: string; range?: string }[];
  close(): Promise<void>;
}

function sendFile(res: ServerResponse, file: string, start: number, end: number, cut: number | undefined): void {
  const last = cut === undefined ? end : Math.min(end, start + cut - 1);
  if (last < start) {
    if (cut === undefined) res.end();
    else res.destroy();
    return;
  }
  const body = createReadStream(file, { start, end: last });
  if (cut === undefined) {
    body.pipe(res);
    return;
  }
  body.on("data", (piece) => res.write(piece));
  body.on("end", () => res.destroy());
}

export async function startLoopbackCdn(root: string, referer: string): Promise<LoopbackCdn> {
  const requests: LoopbackCdn["requests"] = [];
  const server: Server = createServer((req, res) => {
    const url = new URL(req.url ?? "/", "http://cdn.invalid");
    requests.push({
      path: url.pathname + url.search,
      target: req.url ?? "",
      referer: req.headers.referer,
      userAgent: req.headers["user-agent"],
      range: req.headers.range,
    });
    if (req.headers.referer !== referer || !req.headers["user-agent"]?.startsWith("Veltrane-Desktop/")) {
      res.writeHead(403, { "Content-Type": "text/plain" }).end("referer refused");
      return;
    }
    const relative = normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, "");
    const file = join(root, relative);
    let size: number;
    try {
      size = statSync(file).size;
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const chunked = url.searchParams.has("chunked");
    const cutAt = url.searchParams.get("break");
    const cut = cutAt === null ? undefined : Number(cutAt);
    const length = (n: number) => (chunked ? {} : { "Content-Length": n });
    const headers = {
      "Content-Type": TYPES[extname(file)] ?? "application/octet-stream",
      "Accept-Ranges": "bytes",
      "Cache-Control": "max-age=60",
    };
    const range = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range ?? "");
    if (range) {
      const start = Number(range[1]);
      const end = Math.min(range[2] ? Number(range[2]) : size - 1, size - 1);
      res.writeHead(206, { ...headers, "Content-Range": `bytes ${start}-${end}/${size}`, ...length(end - start + 1) });
      if (req.method === "HEAD") res.end();
      else sendFile(res, file, start, end, cut);
      return;
    }
    res.writeHead(200, { ...headers, ...length(size) });
    if (req.method === "HEAD") res.end();
    else sendFile(res, file, 0, size - 1, cut);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => {
          resolve();
        });
      }),
  };
}
