import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { openDatabase, type Db } from '../src/db/connection';
import { MIGRATIONS_DIR, migrate } from '../src/db/migrate';
import { seedDemoData } from '../src/seed';
import { defaultSettings, systemClock } from '../src/config';
import { EventHub } from '../src/services/event-hub';
import { Mailer } from '../src/services/outbox';
import type { AppContext } from '../src/services/context';

const cleanups: (() => void)[] = [];
afterEach(() => {
  for (const cleanup of cleanups.splice(0)) cleanup();
});

function tempDir(): string {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrane-migrations-'));
  cleanups.push(() => {
    fs.rmSync(dir, { recursive: true, force: true });
  });
  return dir;
}

function freshDb(): Db {
  const db = openDatabase(path.join(tempDir(), 'db.sqlite'));
  cleanups.unshift(() => db.close());
  return db;
}

function tableNames(db: Db): string[] {
  return (db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'").all() as { name: string }[]).map((r) => r.name);
}

describe('migrations', () => {
  it('applies every migration file in order on a fresh database and records each', () => {
    const db = freshDb();
    const files = fs.readdirSync(MIGRATIONS_DIR).filter((f) => /^\d{3}_.*\.sql$/.test(f)).sort();
    const applied = migrate(db);
    expect(applied).toEqual(files.map((f) => Number(f.slice(0, 3))));
    const recorded = db.prepare('SELECT version, name FROM schema_migrations ORDER BY version').all();
    expect(recorded).toEqual(files.map((f) => ({ version: Number(f.slice(0, 3)), name: f.slice(4, -4) })));
  });

  it('is a no-op when applied again', () => {
    const db = freshDb();
    migrate(db);
    const before = db.prepare('SELECT * FROM schema_migrations').all();
    expect(migrate(db)).toEqual([]);
    expect(db.prepare('SELECT * FROM schema_migrations').all()).toEqual(before);
  });

  it('creates the tables of every area', () => {
    const db = freshDb();
    migrate(db);
    expect(tableNames(db)).toEqual(
      expect.arrayContaining([
        'users', 'organizations', 'memberships', 'device_sessions', 'access_tokens', 'one_time_codes', 'outbox',
        'settings', 'courses', 'chapters', 'lectures', 'lecture_items', 'media', 'tags', 'enrollments',
        'lecture_progress', 'questions', 'question_options', 'tests', 'test_parts', 'test_questions',
        'exam_schedules', 'exam_attempts', 'attempt_answers', 'quiz_attempt_requests', 'exam_attempt_requests',
        'answer_review_requests', 'classes', 'class_members', 'import_jobs', 'notifications', 'report_configs',
      ]),
    );
  });

  it('rolls a failing migration back whole and keeps the ones before it', () => {
    const dir = tempDir();
    fs.writeFileSync(path.join(dir, '001_first.sql'), 'CREATE TABLE first_table (id INTEGER);');
    fs.writeFileSync(path.join(dir, '002_broken.sql'), 'CREATE TABLE half_done (id INTEGER);\nNOT SQL AT ALL;');
    const db = freshDb();
    expect(() => migrate(db, dir)).toThrow();
    expect(tableNames(db)).toContain('first_table');
    expect(tableNames(db)).not.toContain('half_done');
    expect(db.prepare('SELECT version FROM schema_migrations').all()).toEqual([{ version: 1 }]);
  });

  it('refuses a migration that was edited after it was applied', () => {
    const dir = tempDir();
    const file = path.join(dir, '001_first.sql');
    fs.writeFileSync(file, 'CREATE TABLE first_table (id INTEGER);');
    const db = freshDb();
    migrate(db, dir);
    fs.writeFileSync(file, 'CREATE TABLE first_table (id INTEGER, extra TEXT);');
    expect(() => migrate(db, dir)).toThrow(/changed after it was applied/);
  });
});

describe('demo data', () => {
  it('is seeded once: a second run adds and changes nothing', async () => {
    const db = freshDb();
    migrate(db);
    const nowIso = () => systemClock.now().toISOString();
    const ctx: AppContext = {
      db,
      settings: defaultSettings,
      clock: systemClock,
      hub: new EventHub(),
      mailer: new Mailer(db, nowIso),
      nowIso,
    };
    const snapshot = () => ({
      users: db.prepare('SELECT id, email, password_hash FROM users ORDER BY email').all(),
      orgs: db.prepare('SELECT id, slug, owner_id FROM organizations ORDER BY slug').all(),
      memberships: db.prepare('SELECT * FROM memberships ORDER BY org_id, user_id').all(),
    });
    const firstAccounts = await seedDemoData(ctx, { demoPassword: 'first-password' });
    const first = snapshot();
    const againAccounts = await seedDemoData(ctx, { demoPassword: 'other-password' });
    expect(snapshot()).toEqual(first);
    expect(first.orgs.map((o) => (o as { slug: string }).slug)).toContain('veltrane');

    // The accounts keep the password they were created with, and the report says so.
    const admin = (accounts: typeof firstAccounts) => accounts.find((a) => a.email === 'admin@veltrane.test');
    expect(admin(firstAccounts)?.password).toBe('first-password');
    expect(admin(againAccounts)?.password).toBeNull();
    expect(againAccounts.find((a) => !a.canSignIn)?.password).toBeNull();
  });
});
