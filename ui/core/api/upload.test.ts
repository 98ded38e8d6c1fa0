import { describe, expect, it } from "vitest";
import { SessionStore } from "../session/session-store";
import { memoryStorage, session } from "../session/testing/fixtures";
import { ApiError, UploadAbortError } from "./api-error";
import { createApiClient } from "./client";

/** Enough of XMLHttpRequest for one upload, driven by the test. */
class FakeXhr extends EventTarget {
  readonly upload = new EventTarget();
  readonly headers: Record<string, string> = {};
  method = "";
  url = "";
  status = 0;
  responseText = "";
  sent: unknown = null;

  open(method: string, url: string) {
    this.method = method;
    this.url = url;
  }
  setRequestHeader(name: string, value: string) {
    this.headers[name] = value;
  }
  send(body: unknown) {
    this.sent = body;
  }
  abort() {
    this.dispatchEvent(new Event("abort"));
  }
  progress(loaded: number, total: number, lengthComputable = true) {
    this.upload.dispatchEvent(new ProgressEvent("progress", { loaded, total, lengthComputable }));
  }
  respond(status: number, text: string) {
    this.status = status;
    this.responseText = text;
    this.dispatchEvent(new Event("load"));
  }
}

function setup() {
  const store = new SessionStore(memoryStorage());
  store.set(session());
  const requests: FakeXhr[] = [];
  const client = createApiClient({
    baseUrl: "http://127.0.0.1:9/api/v1",
    session: store,
    fetch: () => Promise.reject(new Error("no fetch in uploads")),
    createXhr: () => {
      const xhr = new FakeXhr();
      requests.push(xhr);
      return xhr as unknown as XMLHttpRequest;
    },
  });
  return { client, requests };
}

describe("uploadWithProgress", () => {
  it("posts the form with the token and reports whole percentages when the size is known", async () => {
    const { client, requests } = setup();
    const reported: number[] = [];
    const form = new FormData();
    const done = client.uploadWithProgress("/media/upload", form, (percent) => reported.push(percent));
    const xhr = requests[0];
    if (!xhr) throw new Error("no request");
    xhr.progress(1, 3);
    xhr.progress(5, 0, false);
    xhr.progress(2, 3);
    xhr.progress(3, 3);
    xhr.respond(201, JSON.stringify({ data: { id: "m-1" } }));

    await expect(done).resolves.toEqual({ id: "m-1" });
    expect(reported).toEqual([33, 67, 100]);
    expect([xhr.method, xhr.url, xhr.sent]).toEqual(["POST", "http://127.0.0.1:9/api/v1/media/upload", form]);
    expect(xhr.headers).toEqual({ Accept: "application/json", Authorization: "Bearer access-1" });
  });

  it("raises an ApiError without details or code for a failed status", async () => {
    const { client, requests } = setup();
    const done = client.uploadWithProgress("/media/upload", new FormData(), () => undefined);
    requests[0]?.respond(413, JSON.stringify({ error: "TooLarge", message: "File too large", details: [1], code: "BIG" }));
    const error: unknown = await done.catch((reason: unknown) => reason);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ statusCode: 413, error: "TooLarge", message: "File too large", details: [], code: null });
  });

  it("raises UploadAbortError when cancelled before or during the upload", async () => {
    const { client, requests } = setup();
    const cancelled = new AbortController();
    cancelled.abort();
    await expect(client.uploadWithProgress("/m", new FormData(), () => undefined, cancelled.signal)).rejects.toThrow(
      UploadAbortError,
    );
    expect(requests).toHaveLength(0);

    const controller = new AbortController();
    const running = client.uploadWithProgress("/m", new FormData(), () => undefined, controller.signal);
    controller.abort();
    await expect(running).rejects.toThrow("Đã huỷ tải lên");
  });

  it("turns a transport failure into a NetworkError", async () => {
    const { client, requests } = setup();
    const done = client.uploadWithProgress("/m", new FormData(), () => undefined);
    requests[0]?.dispatchEvent(new Event("error"));
    await expect(done).rejects.toMatchObject({ statusCode: 0, error: "NetworkError" });
  });
});
