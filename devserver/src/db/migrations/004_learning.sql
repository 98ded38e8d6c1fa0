-- Enrolments, progress, teacher overrides, lecture-quiz requests and content analytics.

CREATE TABLE classes (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  code TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'draft' CHECK (status IN ('draft', 'published')),
  start_date TEXT,
  end_date TEXT,
  teacher_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  is_public INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (org_id, code)
);

CREATE TABLE class_members (
  class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  student_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  PRIMARY KEY (class_id, student_id)
);

CREATE TABLE class_contents (
  class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  content_type TEXT NOT NULL CHECK (content_type IN ('course', 'chapter', 'lecture', 'test')),
  content_id TEXT NOT NULL,
  is_required INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  PRIMARY KEY (class_id, content_type, content_id)
);

CREATE TABLE enrollments (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  student_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  resource_type TEXT NOT NULL CHECK (resource_type IN ('course', 'chapter', 'lecture')),
  course_id TEXT NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  chapter_id TEXT REFERENCES chapters(id) ON DELETE CASCADE,
  lecture_id TEXT REFERENCES lectures(id) ON DELETE CASCADE,
  type TEXT NOT NULL CHECK (type IN ('class', 'grant', 'purchase')),
  class_id TEXT REFERENCES classes(id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'expired', 'revoked')),
  term_start TEXT,
  term_end TEXT,                            -- null: no end
  granted_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX enrollments_by_student ON enrollments (student_id, course_id);
CREATE INDEX enrollments_by_course ON enrollments (course_id, status);

CREATE TABLE lecture_progress (
  enrollment_id TEXT NOT NULL REFERENCES enrollments(id) ON DELETE CASCADE,
  lecture_id TEXT NOT NULL REFERENCES lectures(id) ON DELETE CASCADE,
  progress_percent INTEGER NOT NULL DEFAULT 0 CHECK (progress_percent BETWEEN 0 AND 100),
  started_at TEXT NOT NULL,
  completed_at TEXT,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (enrollment_id, lecture_id)
);

CREATE TABLE video_progress (
  enrollment_id TEXT NOT NULL REFERENCES enrollments(id) ON DELETE CASCADE,
  media_id TEXT NOT NULL REFERENCES media(id) ON DELETE CASCADE,
  position_sec INTEGER NOT NULL DEFAULT 0,
  watched_sec INTEGER NOT NULL DEFAULT 0,
  completed_at TEXT,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (enrollment_id, media_id)
);

CREATE TABLE item_progress (
  enrollment_id TEXT NOT NULL REFERENCES enrollments(id) ON DELETE CASCADE,
  lecture_item_id INTEGER NOT NULL REFERENCES lecture_items(id) ON DELETE CASCADE,
  opened_at TEXT,
  last_page_at TEXT,
  views INTEGER NOT NULL DEFAULT 0,
  last_viewed_at TEXT,
  completed_at TEXT,
  PRIMARY KEY (enrollment_id, lecture_item_id)
);

CREATE TABLE item_overrides (
  enrollment_id TEXT NOT NULL REFERENCES enrollments(id) ON DELETE CASCADE,
  lecture_item_id INTEGER NOT NULL REFERENCES lecture_items(id) ON DELETE CASCADE,
  reason TEXT NOT NULL,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY (enrollment_id, lecture_item_id)
);

CREATE TABLE lecture_unlocks (
  enrollment_id TEXT NOT NULL REFERENCES enrollments(id) ON DELETE CASCADE,
  lecture_id TEXT NOT NULL REFERENCES lectures(id) ON DELETE CASCADE,
  reason TEXT NOT NULL,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY (enrollment_id, lecture_id)
);

CREATE TABLE quiz_attempt_requests (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  student_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  lecture_id TEXT NOT NULL REFERENCES lectures(id) ON DELETE CASCADE,
  lecture_item_id INTEGER REFERENCES lecture_items(id) ON DELETE SET NULL,
  schedule_id TEXT REFERENCES exam_schedules(id) ON DELETE SET NULL,
  attempt_no INTEGER NOT NULL,
  auto_approved INTEGER NOT NULL DEFAULT 0,
  trigger TEXT NOT NULL DEFAULT 'gate_exhausted',
  student_note TEXT,
  status TEXT NOT NULL CHECK (status IN ('awaiting_owner', 'window_open', 'completed', 'denied', 'expired')),
  resolution TEXT CHECK (resolution IN ('extra_attempt', 'marked_passed', 'unlocked_next', 'denied')),
  resolver_note TEXT,
  resolved_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  resolved_at TEXT,
  window_end TEXT,
  cooldown_until TEXT,
  created_at TEXT NOT NULL
);

CREATE TABLE content_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  org_id TEXT REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  event_type TEXT NOT NULL CHECK (event_type IN ('video_view', 'video_completed', 'app_opened', 'pdf_view', 'login', 'registration')),
  media_id TEXT,
  lecture_id TEXT,
  session_id TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX content_events_by_org ON content_events (org_id, event_type, created_at);
