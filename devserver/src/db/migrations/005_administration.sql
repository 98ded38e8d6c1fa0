-- CSV imports, notifications, saved reports.

CREATE TABLE import_jobs (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  importer_type TEXT NOT NULL CHECK (importer_type IN ('students', 'classes', 'enrollments')),
  delimiter TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('queued', 'running', 'completed', 'failed')),
  total_rows INTEGER NOT NULL DEFAULT 0,
  processed_rows INTEGER NOT NULL DEFAULT 0,
  succeeded_rows INTEGER NOT NULL DEFAULT 0,
  skipped_rows INTEGER NOT NULL DEFAULT 0,
  failed_rows INTEGER NOT NULL DEFAULT 0,
  error_report TEXT,                        -- CSV text
  error_message TEXT,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  finished_at TEXT
);

CREATE TABLE sent_notifications (
  id TEXT PRIMARY KEY,
  org_id TEXT REFERENCES organizations(id) ON DELETE CASCADE,
  scope TEXT NOT NULL CHECK (scope IN ('org', 'platform')),
  title TEXT NOT NULL,
  body TEXT,
  category TEXT NOT NULL CHECK (category IN ('system', 'exam', 'score', 'marketing')),
  audience TEXT NOT NULL,                   -- JSON Audience object
  send_at TEXT,
  sent_at TEXT,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL
);

CREATE TABLE notifications (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  org_id TEXT REFERENCES organizations(id) ON DELETE CASCADE,
  sent_notification_id TEXT REFERENCES sent_notifications(id) ON DELETE SET NULL,
  event_kind TEXT,
  title TEXT NOT NULL,
  body TEXT,
  category TEXT NOT NULL CHECK (category IN ('system', 'exam', 'score', 'marketing')),
  action_url TEXT,
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX notifications_by_user ON notifications (user_id, created_at);

CREATE TABLE notification_preferences (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  desktop_push INTEGER NOT NULL DEFAULT 1,
  marketing_email INTEGER NOT NULL DEFAULT 0,
  updated_at TEXT NOT NULL
);

CREATE TABLE notification_event_switches (
  event_kind TEXT PRIMARY KEY,
  enabled INTEGER NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE report_configs (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  scope TEXT NOT NULL CHECK (scope IN ('org', 'course', 'schedule')),
  course_id TEXT REFERENCES courses(id) ON DELETE CASCADE,
  schedule_id TEXT REFERENCES exam_schedules(id) ON DELETE CASCADE,
  dimensions TEXT NOT NULL,                 -- JSON list
  metrics TEXT NOT NULL,                    -- JSON list
  filters TEXT NOT NULL,                    -- JSON object
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
