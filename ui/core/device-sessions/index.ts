export { deviceSessionState, SESSION_STATE_LABELS, type DeviceSessionState } from "./session-state";
export {
  DeviceSessionsTable,
  LOAD_FAILED_TEXT,
  NO_VALUE,
  REVOKE_LABEL,
  UNKNOWN_DEVICE,
  sessionTime,
  type DeviceSessionsTableProps,
} from "./device-sessions-table";
