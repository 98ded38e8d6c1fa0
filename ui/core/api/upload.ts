import {
  UploadAbortError,
  envelopeData,
  httpError,
  networkError,
  parseJsonBody,
} from "./api-error";
import type { ApiEnvironment } from "./transport";

export interface UploadEnvironment extends ApiEnvironment {
  /** A fresh request object; XMLHttpRequest is used because only it reports upload progress. */
  readonly createXhr: () => XMLHttpRequest;
}

export type UploadWithProgress = <T = unknown>(
  path: string,
  form: FormData,
  onProgress: (percent: number) => void,
  signal?: AbortSignal,
) => Promise<T>;

/** Multipart POST that reports whole percentages while the body is sent; no renewal, no context retry. */
export function createUploadWithProgress(env: UploadEnvironment): UploadWithProgress {
  return function uploadWithProgress<T = unknown>(
    path: string,
    form: FormData,
    onProgress: (percent: number) => void,
    signal?: AbortSignal,
  ): Promise<T> {
    if (signal?.aborted) return Promise.reject(new UploadAbortError());

    return new Promise<T>((resolve, reject) => {
      const xhr = env.createXhr();
      const abort = () => {
        xhr.abort();
      };
      const settle = (outcome: () => void) => {
        signal?.removeEventListener("abort", abort);
        outcome();
      };

      xhr.open("POST", `${env.baseUrl}${path}`);
      xhr.setRequestHeader("Accept", "application/json");
      const token = env.session.get()?.accessToken;
      if (token) xhr.setRequestHeader("Authorization", `Bearer ${token}`);

      xhr.upload.addEventListener("progress", (event) => {
        if (event.lengthComputable && event.total > 0) onProgress(Math.round((event.loaded / event.total) * 100));
      });
      xhr.addEventListener("load", () => {
        settle(() => {
          const body = parseJsonBody(xhr.responseText);
          if (xhr.status >= 200 && xhr.status <= 299) resolve(envelopeData(body) as T);
          else reject(httpError(xhr.status, body, { code: false, details: false }));
        });
      });
      xhr.addEventListener("error", () => {
        settle(() => {
          reject(networkError());
        });
      });
      xhr.addEventListener("timeout", () => {
        settle(() => {
          reject(networkError());
        });
      });
      xhr.addEventListener("abort", () => {
        settle(() => {
          reject(new UploadAbortError());
        });
      });

      signal?.addEventListener("abort", abort, { once: true });
      xhr.send(form);
    });
  };
}
