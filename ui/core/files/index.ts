export { FALLBACK_FILE_NAME, cleanFileName, exportFileName } from "./file-name";
export { REVOKE_DELAY_MS, saveFile, savedFileText, type SaveFileOptions } from "./save-file";
