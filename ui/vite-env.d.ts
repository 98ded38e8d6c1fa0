/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_API_BASE_URL?: string;
  readonly VITE_CDN_HOST?: string;
  readonly VITE_GEO_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
