-- Accounts, organisations, memberships, device sessions, codes and mail.
-- Times are ISO-8601 UTC texts written by the server (comparable as text); dates are YYYY-MM-DD.

CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT,                       -- null: the account cannot sign in with a password
  full_name TEXT NOT NULL,
  phone TEXT,
  avatar_url TEXT,
  status TEXT NOT NULL CHECK (status IN ('pending', 'registered', 'approved', 'active', 'suspended')),
  platform_role TEXT NOT NULL DEFAULT 'user' CHECK (platform_role IN ('admin', 'user')),
  kinds TEXT,                               -- JSON list of account kinds set by an administrator, or null
  email_verified_at TEXT,
  linked_student_id TEXT UNIQUE REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE student_profiles (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  dob TEXT,
  occupation TEXT,
  institution TEXT,
  student_code TEXT,
  updated_at TEXT NOT NULL
);

CREATE TABLE teacher_profiles (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  workplace TEXT,
  specialization TEXT,
  bio TEXT,
  years_of_experience INTEGER,
  updated_at TEXT NOT NULL
);

CREATE TABLE organizations (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  slug TEXT NOT NULL UNIQUE,
  code TEXT NOT NULL UNIQUE,
  is_main INTEGER NOT NULL DEFAULT 0 CHECK (is_main IN (0, 1)),
  owner_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  logo_url TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

-- One role per user and organisation; the owner's membership has role 'admin'.
CREATE TABLE memberships (
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('admin', 'teacher', 'student')),
  permission TEXT NOT NULL DEFAULT 'view' CHECK (permission IN ('edit', 'view')),
  joined_at TEXT NOT NULL,
  PRIMARY KEY (org_id, user_id)
);
CREATE INDEX memberships_by_user ON memberships (user_id);

-- Sign-ups waiting for an organisation owner's approval.
CREATE TABLE account_requests (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'approved', 'rejected')),
  decided_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  decided_at TEXT,
  created_at TEXT NOT NULL
);

-- A signed-in device; its refresh token is stored only as a hash.
CREATE TABLE device_sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  refresh_token_hash TEXT NOT NULL UNIQUE,
  device_id TEXT,
  device_type TEXT,
  device_name TEXT,
  location TEXT,
  ip_address TEXT,
  user_agent TEXT,
  created_at TEXT NOT NULL,
  last_active_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  revoked_at TEXT
);
CREATE INDEX device_sessions_by_user ON device_sessions (user_id, created_at);

-- Short-lived bearer tokens of a session, each carrying an optional organisation context.
CREATE TABLE access_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES device_sessions(id) ON DELETE CASCADE,
  org_id TEXT REFERENCES organizations(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL
);
CREATE INDEX access_tokens_by_session ON access_tokens (session_id);

-- E-mailed six-digit codes, stored only as hashes.
CREATE TABLE one_time_codes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL CHECK (purpose IN ('sign_in', 'verify_email', 'password_reset')),
  code_hash TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  consumed_at TEXT
);
CREATE INDEX one_time_codes_lookup ON one_time_codes (user_id, purpose, created_at);

CREATE TABLE password_reset_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  used_at TEXT
);

-- Counted requests for rate limits (bucket = purpose and subject, e.g. 'resend-otp:a@b.c').
CREATE TABLE rate_limit_hits (
  bucket TEXT NOT NULL,
  at TEXT NOT NULL
);
CREATE INDEX rate_limit_hits_lookup ON rate_limit_hits (bucket, at);

-- Mail that a real deployment would send; read by developers and tests.
CREATE TABLE outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  to_email TEXT NOT NULL COLLATE NOCASE,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  kind TEXT NOT NULL,
  meta TEXT,                                -- JSON
  created_at TEXT NOT NULL
);
CREATE INDEX outbox_by_recipient ON outbox (to_email, id);

-- Platform-wide settings as JSON values (approval rules, device policy, ...).
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE reference_institutions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  type TEXT NOT NULL CHECK (type IN ('school', 'company')),
  name TEXT NOT NULL,
  email_domain TEXT,
  UNIQUE (type, name)
);
