import type { Db } from '../db/connection';

export interface OutgoingMail {
  to: string;
  subject: string;
  body: string;
  kind: string;
  meta?: Record<string, unknown>;
}

export interface StoredMail extends OutgoingMail {
  id: number;
  createdAt: string;
}

/** Mail goes to the outbox table instead of a mail server; `onMail` lets the console show it. */
export class Mailer {
  constructor(
    private readonly db: Db,
    private readonly nowIso: () => string,
    private readonly onMail?: (mail: StoredMail) => void,
  ) {}

  send(mail: OutgoingMail): StoredMail {
    const createdAt = this.nowIso();
    const result = this.db
      .prepare('INSERT INTO outbox (to_email, subject, body, kind, meta, created_at) VALUES (?, ?, ?, ?, ?, ?)')
      .run(mail.to, mail.subject, mail.body, mail.kind, mail.meta ? JSON.stringify(mail.meta) : null, createdAt);
    const stored: StoredMail = { ...mail, id: Number(result.lastInsertRowid), createdAt };
    this.onMail?.(stored);
    return stored;
  }

  list(to: string | undefined, limit = 50): StoredMail[] {
    const rows = (
      to
        ? this.db.prepare('SELECT * FROM outbox WHERE to_email = ? ORDER BY id DESC LIMIT ?').all(to, limit)
        : this.db.prepare('SELECT * FROM outbox ORDER BY id DESC LIMIT ?').all(limit)
    ) as { id: number; to_email: string; subject: string; body: string; kind: string; meta: string | null; created_at: string }[];
    return rows.map((row) => ({
      id: row.id,
      to: row.to_email,
      subject: row.subject,
      body: row.body,
      kind: row.kind,
      meta: row.meta ? (JSON.parse(row.meta) as Record<string, unknown>) : undefined,
      createdAt: row.created_at,
    }));
  }
}
