-- Courses, chapters, lectures, lecture items, tags, media and unlock rules.

CREATE TABLE tags (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  slug TEXT NOT NULL,
  color TEXT,
  created_at TEXT NOT NULL,
  UNIQUE (org_id, slug)
);

CREATE TABLE courses (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  slug TEXT,
  description TEXT,
  thumbnail_url TEXT,
  status TEXT NOT NULL DEFAULT 'draft' CHECK (status IN ('draft', 'published')),
  is_public INTEGER NOT NULL DEFAULT 0,
  price_vnd INTEGER NOT NULL DEFAULT 0,
  instructor_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  starts_at TEXT,
  published_at TEXT,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE INDEX courses_by_org ON courses (org_id, created_at);

CREATE TABLE course_tags (
  course_id TEXT NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  tag_id TEXT NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
  PRIMARY KEY (course_id, tag_id)
);

CREATE TABLE chapters (
  id TEXT PRIMARY KEY,
  course_id TEXT NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT,
  price_vnd INTEGER NOT NULL DEFAULT 0,
  position INTEGER NOT NULL,
  start_open INTEGER CHECK (start_open IN (0, 1)),   -- null: follow the course
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX chapters_by_course ON chapters (course_id, position);

CREATE TABLE chapter_tags (
  chapter_id TEXT NOT NULL REFERENCES chapters(id) ON DELETE CASCADE,
  tag_id TEXT NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
  PRIMARY KEY (chapter_id, tag_id)
);

CREATE TABLE lectures (
  id TEXT PRIMARY KEY,
  chapter_id TEXT NOT NULL REFERENCES chapters(id) ON DELETE CASCADE,
  sku TEXT,
  title TEXT NOT NULL,
  description TEXT,
  price_vnd INTEGER NOT NULL DEFAULT 0,
  position INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'draft' CHECK (status IN ('draft', 'published')),
  -- lecture gate; has_gate = 0 means the lecture follows the course settings
  has_gate INTEGER NOT NULL DEFAULT 0,
  gate_off INTEGER NOT NULL DEFAULT 0,
  gate_require_completion INTEGER,
  gate_item_progression TEXT CHECK (gate_item_progression IN ('sequential', 'free')),
  gate_on_attempts_exhausted TEXT CHECK (gate_on_attempts_exhausted IN ('stay_locked', 'open_next')),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX lectures_by_chapter ON lectures (chapter_id, position);

CREATE TABLE lecture_tags (
  lecture_id TEXT NOT NULL REFERENCES lectures(id) ON DELETE CASCADE,
  tag_id TEXT NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
  PRIMARY KEY (lecture_id, tag_id)
);

CREATE TABLE media (
  id TEXT PRIMARY KEY,
  org_id TEXT REFERENCES organizations(id) ON DELETE CASCADE,
  title TEXT,
  file_name TEXT NOT NULL,
  mime_type TEXT,
  type TEXT NOT NULL CHECK (type IN ('video', 'pdf', 'image', 'avatar')),
  purpose TEXT CHECK (purpose IN ('lecture', 'course-cover', 'question')),
  status TEXT NOT NULL CHECK (status IN ('uploading', 'processing', 'ready', 'failed')),
  progress_pct INTEGER NOT NULL DEFAULT 0,
  processing_steps TEXT,                    -- JSON list
  processing_error TEXT,
  origin TEXT NOT NULL DEFAULT 'app_upload' CHECK (origin IN ('app_upload', 'provider_sync')),
  provider TEXT NOT NULL DEFAULT 'local' CHECK (provider IN ('local', 'bunny')),
  provider_library_id TEXT,
  provider_asset_id TEXT,
  provider_meta TEXT,                       -- JSON
  owned_by_app INTEGER NOT NULL DEFAULT 1,
  duration_sec INTEGER,
  pages INTEGER,
  size_bytes INTEGER,
  storage_path TEXT,                        -- file under the server's data folder
  playlist_path TEXT,                       -- HLS playlist on the local CDN
  thumbnail_url TEXT,
  hidden_at TEXT,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX media_by_org ON media (org_id, created_at);

-- Items of a lecture; ids are numbers because order bodies send them as numbers.
CREATE TABLE lecture_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  lecture_id TEXT NOT NULL REFERENCES lectures(id) ON DELETE CASCADE,
  item_type TEXT NOT NULL CHECK (item_type IN ('video', 'document', 'quiz')),
  title TEXT,
  media_id TEXT REFERENCES media(id) ON DELETE RESTRICT,
  quiz_id TEXT,                             -- a test id (tests are created in a later migration)
  position INTEGER NOT NULL,
  is_required INTEGER NOT NULL DEFAULT 1,
  is_gate INTEGER NOT NULL DEFAULT 0,
  video_pct INTEGER,
  document_rule TEXT CHECK (document_rule IN ('opened', 'last_page')),
  min_score REAL,
  created_at TEXT NOT NULL,
  CHECK ((item_type = 'quiz') = (quiz_id IS NOT NULL))
);
CREATE INDEX lecture_items_by_lecture ON lecture_items (lecture_id, position);

CREATE TABLE course_unlock_settings (
  course_id TEXT PRIMARY KEY REFERENCES courses(id) ON DELETE CASCADE,
  progression_mode TEXT NOT NULL DEFAULT 'sequential' CHECK (progression_mode IN ('sequential', 'free')),
  chapter_mode TEXT NOT NULL DEFAULT 'chain' CHECK (chapter_mode IN ('chain', 'independent')),
  item_progression TEXT NOT NULL DEFAULT 'sequential' CHECK (item_progression IN ('sequential', 'free')),
  require_completion INTEGER NOT NULL DEFAULT 1,
  completion_video_pct INTEGER NOT NULL DEFAULT 80,
  document_rule TEXT NOT NULL DEFAULT 'opened' CHECK (document_rule IN ('opened', 'last_page')),
  quiz_min_score REAL NOT NULL DEFAULT 5,
  score_policy TEXT NOT NULL DEFAULT 'best' CHECK (score_policy IN ('best', 'last')),
  on_attempts_exhausted TEXT NOT NULL DEFAULT 'stay_locked' CHECK (on_attempts_exhausted IN ('stay_locked', 'open_next')),
  updated_at TEXT NOT NULL
);
