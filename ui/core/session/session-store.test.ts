import { describe, expect, it, vi } from "vitest";
import { SESSION_KEYS, SessionStore } from "./session-store";
import { memoryStorage, org, session, user } from "./testing/fixtures";

describe("SessionStore", () => {
  it.each([
    ["missing values", {}],
    ["unreadable JSON", { [SESSION_KEYS.session]: "{", [SESSION_KEYS.space]: "[" }],
    ["wrong shapes", { [SESSION_KEYS.session]: '{"accessToken":1}', [SESSION_KEYS.space]: '{"mode":"office"}' }],
  ])("starts without session and space from %s", (_, stored) => {
    const store = new SessionStore(memoryStorage(stored));
    expect([store.get(), store.getSpace()]).toEqual([null, null]);
  });

  it("restores what it wrote, extra members included, with the role derived again", () => {
    const storage = memoryStorage();
    const first = new SessionStore(storage);
    first.set({ ...session({ user: { ...user({ org: org("o-1", { role: "admin" }) }), role: "student" } }), expiresIn: 900 });
    first.setSpace({ mode: "workspace", orgId: "o-1" });

    const restored = new SessionStore(storage);
    expect(restored.get()).toMatchObject({ accessToken: "access-1", expiresIn: 900, user: { role: "admin" } });
    expect(restored.getSpace()).toEqual({ mode: "workspace", orgId: "o-1" });
  });

  it("notifies listeners synchronously in order after each change, and stops after removal", () => {
    const store = new SessionStore(memoryStorage());
    const calls: string[] = [];
    store.subscribe(() => calls.push(`a:${store.get()?.accessToken ?? "none"}`));
    const remove = store.subscribe(() => calls.push("b"));
    store.set(session());
    remove();
    store.setAccessToken("access-2");
    store.clearSpace();
    expect(calls).toEqual(["a:access-1", "b", "a:access-2", "a:access-2"]);
  });

  it("changes tokens and users only while a session exists", () => {
    const store = new SessionStore(memoryStorage());
    const listener = vi.fn();
    store.subscribe(listener);
    store.setAccessToken("access-2", user());
    store.setUser(user());
    expect(store.get()).toBeNull();
    expect(listener).not.toHaveBeenCalled();

    store.set(session());
    store.setUser({ ...user({ org: org("o-1", { role: "teacher" }) }), role: "student" });
    expect(store.get()?.user.role).toBe("teacher");
  });
});

describe("SessionStore linked-student stash", () => {
  const student = session({ accessToken: "student-access", user: user({ id: "s-1" }) });

  it("stashes the real session and space and restores both", () => {
    const storage = memoryStorage();
    const store = new SessionStore(storage);
    store.set(session());
    store.setSpace({ mode: "workspace", orgId: "o-1" });

    store.enterLinkedStudent(student);
    expect([store.get()?.accessToken, store.getSpace(), store.hasStashedRealSession()]).toEqual([
      "student-access",
      { mode: "personal" },
      true,
    ]);

    store.exitLinkedStudent();
    expect([store.get()?.accessToken, store.getSpace(), store.hasStashedRealSession()]).toEqual([
      "access-1",
      { mode: "workspace", orgId: "o-1" },
      false,
    ]);
    expect(storage.getItem(SESSION_KEYS.realSpace)).toBeNull();
  });

  it("clears the space on exit when no space was stashed", () => {
    const store = new SessionStore(memoryStorage());
    store.set(session());
    store.enterLinkedStudent(student);
    store.exitLinkedStudent();
    expect(store.get()?.accessToken).toBe("access-1");
    expect(store.getSpace()).toBeNull();
  });

  it("does nothing on exit without a stash", () => {
    const store = new SessionStore(memoryStorage());
    store.set(student);
    store.setSpace({ mode: "personal" });
    store.exitLinkedStudent();
    expect([store.get()?.accessToken, store.getSpace()]).toEqual(["student-access", { mode: "personal" }]);
  });

  it.each([
    ["signing out", (store: SessionStore) => { store.clear(); }],
    ["a session set to none (a failed renewal)", (store: SessionStore) => { store.set(null); }],
  ])("drops the stash on %s, so the next user finds no staff session behind theirs", (_, end) => {
    const storage = memoryStorage();
    const store = new SessionStore(storage);
    store.set(session());
    store.setSpace({ mode: "workspace", orgId: "o-1" });
    store.enterLinkedStudent(student);
    end(store);

    expect([store.hasStashedRealSession(), store.stashedRealSession()]).toEqual([false, null]);
    expect([storage.getItem(SESSION_KEYS.realSession), storage.getItem(SESSION_KEYS.realSpace)]).toEqual([null, null]);
    store.set(session({ accessToken: "next-user", user: user({ id: "u-2" }) }));
    store.exitLinkedStudent();
    expect(store.get()?.accessToken).toBe("next-user");
  });

  it("refuses a second entry while a stash exists, keeping the real session", () => {
    const store = new SessionStore(memoryStorage());
    store.set(session());
    expect(store.enterLinkedStudent(student)).toBe(true);
    expect(store.enterLinkedStudent(session({ accessToken: "student-again" }))).toBe(false);
    expect([store.get()?.accessToken, store.stashedRealSession()?.accessToken]).toEqual(["student-access", "access-1"]);
  });
});
