import type { EngineError } from "./video-errors";

/** The part of the HLS engine the player uses. */
export interface HlsEngine {
  loadSource(url: string): void;
  attachMedia(video: HTMLVideoElement): void;
  recoverMediaError(): void;
  destroy(): void;
  /** Called for every engine error, fatal or not. */
  onError(handler: (error: EngineError & { readonly fatal: boolean }) => void): void;
}

export interface HlsEngineFactory {
  isSupported(): boolean;
  create(): HlsEngine;
}

/**
 * Loads the engine chunk. The UMD build is the one that carries its transmuxing worker
 * inline; the ES module build would run everything on the page's thread.
 */
export async function loadHlsEngine(): Promise<HlsEngineFactory> {
  const { default: Hls } = await import("hls.js/dist/hls.js");
  return {
    isSupported: () => Hls.isSupported(),
    create() {
      const hls = new Hls({ enableWorker: true });
      return {
        loadSource: (url) => {
          hls.loadSource(url);
        },
        attachMedia: (video) => {
          hls.attachMedia(video);
        },
        recoverMediaError: () => {
          hls.recoverMediaError();
        },
        destroy: () => {
          hls.destroy();
        },
        onError: (handler) => {
          hls.on(Hls.Events.ERROR, (_event, data) => {
            handler({ type: data.type, details: data.details, status: data.response?.code, fatal: data.fatal });
          });
        },
      };
    },
  };
}
