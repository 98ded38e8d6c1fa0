import type { AccountStatus, Permission } from '../../ui/core/contract';
import { hashPassword, verifyPassword } from './security/passwords';
import { hashToken, newId, newToken } from './security/tokens';
import { LEARNER_EMAIL, seedLearning } from './seed/learning';
import type { AppContext } from './services/context';

export interface DemoAccount {
  email: string;
  /**
   * The demo password; null for accounts that cannot sign in with a password (a linked student)
   * and for accounts created earlier with another demo password, which they keep.
   */
  password: string | null;
  /** False for an account that is only entered through its staff member (a linked student). */
  canSignIn: boolean;
  description: string;
}

export const HOME_ORG_SLUG = 'veltrane';

interface OrgSeed {
  key: string;
  name: string;
  slug: string;
  code: string;
  isMain: boolean;
  ownerKey: string;
}

type MemberRole = 'admin' | 'teacher' | 'student';

interface UserSeed {
  key: string;
  email: string;
  fullName: string;
  description: string;
  status: AccountStatus;
  platformRole?: 'admin' | 'user';
  phone?: string;
  /** Sign-in with the demo password; false for a linked student. */
  canSignIn?: boolean;
  memberships?: { org: string; role: MemberRole; permission: Permission }[];
  student?: { dob: string; occupation: 'student' | 'employee'; institution: string };
  teacher?: { workplace: string; specialization: string; bio: string; yearsOfExperience: number };
  linkedStudentKey?: string;
  /** A sign-up waiting for this organisation's approval. */
  requestsOrg?: string;
  /** Sessions on other devices, so that the account's session list shows every state. */
  otherDevices?: DeviceSeed[];
}

interface DeviceSeed {
  deviceName: string;
  location: string;
  ipAddress: string;
  /** When the device signed in, in days before the seeding. */
  signedInDaysAgo: number;
  state: 'valid' | 'expired' | 'revoked';
}

/** A valid session elsewhere, an expired one and a revoked one. */
const OTHER_DEVICES: DeviceSeed[] = [
  { deviceName: 'Veltrane Learning Desktop', location: 'Đà Nẵng, Việt Nam', ipAddress: '203.0.113.24', signedInDaysAgo: 2, state: 'valid' },
  { deviceName: 'Máy tính phòng lab', location: 'Hà Nội, Việt Nam', ipAddress: '198.51.100.7', signedInDaysAgo: 40, state: 'expired' },
  { deviceName: 'Máy tính thư viện', location: 'Huế, Việt Nam', ipAddress: '192.0.2.55', signedInDaysAgo: 10, state: 'revoked' },
];

const DAY_MS = 24 * 60 * 60 * 1000;

const ORGS: OrgSeed[] = [
  { key: 'veltrane', name: 'Veltrane', slug: HOME_ORG_SLUG, code: 'VLT', isMain: true, ownerKey: 'admin' },
  { key: 'saomai', name: 'Trung tâm Đào tạo Sao Mai', slug: 'sao-mai', code: 'SMA', isMain: false, ownerKey: 'ownerSaoMai' },
];

const UNIVERSITY = 'Trường Đại học Bách khoa Hà Nội';

const USERS: UserSeed[] = [
  {
    key: 'admin',
    email: 'admin@veltrane.test',
    fullName: 'Nguyễn Văn Quản',
    description: 'platform administrator, owner of the home organisation veltrane',
    status: 'active',
    platformRole: 'admin',
    phone: '0901000001',
    memberships: [{ org: 'veltrane', role: 'admin', permission: 'edit' }],
  },
  {
    key: 'ownerSaoMai',
    email: 'chu.saomai@veltrane.test',
    fullName: 'Trần Thị Mai',
    description: 'owner of sao-mai',
    status: 'active',
    phone: '0901000002',
    memberships: [{ org: 'saomai', role: 'admin', permission: 'edit' }],
  },
  {
    key: 'teacherEdit',
    email: 'gv.sua@veltrane.test',
    fullName: 'Lê Minh Khoa',
    description: 'teacher (edit) in veltrane and (view) in sao-mai; has a linked student',
    status: 'active',
    memberships: [
      { org: 'veltrane', role: 'teacher', permission: 'edit' },
      { org: 'saomai', role: 'teacher', permission: 'view' },
    ],
    teacher: {
      workplace: UNIVERSITY,
      specialization: 'Thiết kế vi mạch số',
      bio: 'Giảng viên thiết kế vi mạch số với kinh nghiệm Verilog và FPGA.',
      yearsOfExperience: 8,
    },
    linkedStudentKey: 'linkedStudent',
    otherDevices: OTHER_DEVICES,
  },
  {
    key: 'linkedStudent',
    email: 'gv.sua.hocvien@veltrane.test',
    fullName: 'Lê Minh Khoa (học viên)',
    description: 'linked student of gv.sua (entered through "Xem như học viên")',
    status: 'active',
    canSignIn: false,
    memberships: [{ org: 'veltrane', role: 'student', permission: 'view' }],
  },
  {
    key: 'teacherView',
    email: 'gv.xem@veltrane.test',
    fullName: 'Phạm Thu Hà',
    description: 'teacher (view) in veltrane, student in sao-mai (a workspace and a personal space)',
    status: 'active',
    memberships: [
      { org: 'veltrane', role: 'teacher', permission: 'view' },
      { org: 'saomai', role: 'student', permission: 'view' },
    ],
    teacher: { workplace: 'Veltrane', specialization: 'Kiểm thử thiết kế', bio: 'Trợ giảng.', yearsOfExperience: 2 },
  },
  {
    key: 'singleWorkspace',
    email: 'gv.saomai@veltrane.test',
    fullName: 'Đỗ Quang Huy',
    description: 'teacher (edit) in sao-mai only: exactly one workspace, no personal space',
    status: 'active',
    memberships: [{ org: 'saomai', role: 'teacher', permission: 'edit' }],
    teacher: { workplace: 'Sao Mai', specialization: 'Vi mạch tương tự', bio: 'Giảng viên Sao Mai.', yearsOfExperience: 5 },
  },
  {
    key: 'studentAn',
    email: 'hv.an@veltrane.test',
    fullName: 'Nguyễn Thị An',
    description: 'student in veltrane (personal space)',
    status: 'active',
    phone: '0912000001',
    memberships: [{ org: 'veltrane', role: 'student', permission: 'view' }],
    student: { dob: '2003-05-14', occupation: 'student', institution: UNIVERSITY },
    otherDevices: OTHER_DEVICES,
  },
  {
    key: 'learner',
    email: LEARNER_EMAIL,
    fullName: 'Trương Gia Huy',
    description: 'student in veltrane holding course grants in every access state and lecture quizzes in every state',
    status: 'active',
    memberships: [{ org: 'veltrane', role: 'student', permission: 'view' }],
    student: { dob: '2001-09-09', occupation: 'student', institution: UNIVERSITY },
  },
  {
    key: 'studentBinh',
    email: 'hv.binh@veltrane.test',
    fullName: 'Trần Văn Bình',
    description: 'student in sao-mai (personal space)',
    status: 'active',
    memberships: [{ org: 'saomai', role: 'student', permission: 'view' }],
    student: { dob: '1999-11-02', occupation: 'employee', institution: 'Công ty TNHH Vi mạch Sao Việt' },
  },
  {
    key: 'unaffiliated',
    email: 'nguoidung@veltrane.test',
    fullName: 'Ngô Thị Hương',
    description: 'approved account without any organisation',
    status: 'approved',
  },
  {
    key: 'suspended',
    email: 'hv.khoa@veltrane.test',
    fullName: 'Hoàng Văn Tâm',
    description: 'suspended account',
    status: 'suspended',
    memberships: [{ org: 'veltrane', role: 'student', permission: 'view' }],
    student: { dob: '2002-01-20', occupation: 'student', institution: UNIVERSITY },
  },
  {
    key: 'awaitingApproval',
    email: 'hv.choduyet@veltrane.test',
    fullName: 'Bùi Thị Lan',
    description: 'e-mail verified, waiting for approval',
    status: 'registered',
    student: { dob: '2004-08-30', occupation: 'student', institution: UNIVERSITY },
    requestsOrg: 'veltrane',
  },
  {
    key: 'unverified',
    email: 'hv.moi@veltrane.test',
    fullName: 'Đặng Văn Nam',
    description: 'registered, e-mail not verified yet',
    status: 'pending',
  },
];

const INSTITUTIONS: { type: 'school' | 'company'; name: string; emailDomain?: string }[] = [
  { type: 'school', name: UNIVERSITY, emailDomain: 'hust.edu.vn' },
  { type: 'school', name: 'Trường Đại học Công nghệ, ĐHQG Hà Nội', emailDomain: 'vnu.edu.vn' },
  { type: 'school', name: 'Trường Đại học Khoa học Tự nhiên, ĐHQG-HCM', emailDomain: 'hcmus.edu.vn' },
  { type: 'company', name: 'Công ty TNHH Vi mạch Sao Việt' },
  { type: 'company', name: 'Công ty Cổ phần Bán dẫn Phương Nam' },
];

function idByNaturalKey(ctx: AppContext, sql: string, key: string): string | undefined {
  return (ctx.db.prepare(sql).get(key) as { id: string } | undefined)?.id;
}

function seedDeviceSession(ctx: AppContext, userId: string, device: DeviceSeed): void {
  const now = ctx.clock.now().getTime();
  const iso = (ms: number) => new Date(ms).toISOString();
  const signedIn = now - device.signedInDaysAgo * DAY_MS;
  const expires = device.state === 'expired' ? now - 10 * DAY_MS : now + 20 * DAY_MS;
  ctx.db
    .prepare(
      `INSERT INTO device_sessions (id, user_id, refresh_token_hash, device_id, device_type, device_name, location,
                                    ip_address, user_agent, created_at, last_active_at, expires_at, revoked_at)
       VALUES (?, ?, ?, ?, 'desktop', ?, ?, ?, NULL, ?, ?, ?, ?)`,
    )
    .run(
      newId(),
      userId,
      hashToken(newToken()),
      newId(),
      device.deviceName,
      device.location,
      device.ipAddress,
      iso(signedIn),
      iso(signedIn + DAY_MS / 2),
      iso(expires),
      device.state === 'revoked' ? iso(signedIn + DAY_MS) : null,
    );
}

/**
 * Creates the demo organisations and accounts that do not exist yet; existing records are left
 * as they are, so running it again changes nothing.
 */
export async function seedDemoData(ctx: AppContext, { demoPassword }: { demoPassword: string }): Promise<DemoAccount[]> {
  const now = ctx.nowIso();
  const { db } = ctx;
  const userIds = new Map<string, string>();
  const missing = USERS.filter((u) => !idByNaturalKey(ctx, 'SELECT id FROM users WHERE email = ?', u.email));
  const hashes = new Map<string, string>();
  for (const user of missing) if (user.canSignIn !== false) hashes.set(user.key, await hashPassword(demoPassword));

  db.transaction(() => {
    for (const user of USERS) {
      const existing = idByNaturalKey(ctx, 'SELECT id FROM users WHERE email = ?', user.email);
      if (existing) {
        userIds.set(user.key, existing);
        continue;
      }
      const id = newId();
      userIds.set(user.key, id);
      db.prepare(
        `INSERT INTO users (id, email, password_hash, full_name, phone, status, platform_role, email_verified_at, created_at, updated_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      ).run(
        id,
        user.email,
        hashes.get(user.key) ?? null,
        user.fullName,
        user.phone ?? null,
        user.status,
        user.platformRole ?? 'user',
        user.status === 'pending' ? null : now,
        now,
        now,
      );
      if (user.student) {
        db.prepare('INSERT INTO student_profiles (user_id, dob, occupation, institution, updated_at) VALUES (?, ?, ?, ?, ?)').run(
          id,
          user.student.dob,
          user.student.occupation,
          user.student.institution,
          now,
        );
      }
      if (user.teacher) {
        db.prepare(
          `INSERT INTO teacher_profiles (user_id, workplace, specialization, bio, years_of_experience, updated_at)
           VALUES (?, ?, ?, ?, ?, ?)`,
        ).run(id, user.teacher.workplace, user.teacher.specialization, user.teacher.bio, user.teacher.yearsOfExperience, now);
      }
    }

    const orgIds = new Map<string, string>();
    for (const org of ORGS) {
      const existing = idByNaturalKey(ctx, 'SELECT id FROM organizations WHERE slug = ?', org.slug);
      if (existing) {
        orgIds.set(org.key, existing);
        continue;
      }
      const id = newId();
      orgIds.set(org.key, id);
      db.prepare(
        `INSERT INTO organizations (id, name, slug, code, is_main, owner_id, created_at, updated_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
      ).run(id, org.name, org.slug, org.code, org.isMain ? 1 : 0, userIds.get(org.ownerKey) ?? null, now, now);
    }

    const addMembership = db.prepare(
      'INSERT OR IGNORE INTO memberships (org_id, user_id, role, permission, joined_at) VALUES (?, ?, ?, ?, ?)',
    );
    for (const user of USERS) {
      const userId = userIds.get(user.key);
      if (!userId || !missing.includes(user)) continue;
      for (const m of user.memberships ?? []) addMembership.run(orgIds.get(m.org), userId, m.role, m.permission, now);
      if (user.linkedStudentKey) {
        db.prepare('UPDATE users SET linked_student_id = ? WHERE id = ?').run(userIds.get(user.linkedStudentKey), userId);
      }
      for (const device of user.otherDevices ?? []) seedDeviceSession(ctx, userId, device);
      if (user.requestsOrg) {
        db.prepare('INSERT INTO account_requests (id, org_id, user_id, created_at) VALUES (?, ?, ?, ?)').run(
          newId(),
          orgIds.get(user.requestsOrg),
          userId,
          now,
        );
      }
    }

    const addInstitution = db.prepare(
      'INSERT OR IGNORE INTO reference_institutions (type, name, email_domain) VALUES (?, ?, ?)',
    );
    for (const inst of INSTITUTIONS) addInstitution.run(inst.type, inst.name, inst.emailDomain ?? null);
  })();
  seedLearning(ctx, HOME_ORG_SLUG);

  const accounts: DemoAccount[] = [];
  for (const u of USERS) {
    const stored = db.prepare('SELECT password_hash FROM users WHERE email = ?').get(u.email) as
      | { password_hash: string | null }
      | undefined;
    const usable = hashes.has(u.key) || (await verifyPassword(demoPassword, stored?.password_hash ?? null));
    accounts.push({
      email: u.email,
      password: usable ? demoPassword : null,
      canSignIn: u.canSignIn !== false,
      description: u.description,
    });
  }
  return accounts;
}
