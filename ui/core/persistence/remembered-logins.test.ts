import { afterEach, describe, expect, it } from "vitest";
import { memoryStorage } from "../session/testing/fixtures";
import { CREDENTIAL_SERVICE, hostCredentials } from "./credentials";
import { REMEMBERED_LOGINS_KEY, RememberedLogins } from "./remembered-logins";
import { installHostWithCredentials } from "./testing/host-with-credentials";

afterEach(() => {
  delete window.__VELTRANE_HOST__;
});

function logins(initial?: unknown) {
  const storage = memoryStorage(
    initial === undefined ? {} : { [REMEMBERED_LOGINS_KEY]: typeof initial === "string" ? initial : JSON.stringify(initial) },
  );
  const stored = () => JSON.parse(storage.getItem(REMEMBERED_LOGINS_KEY) ?? "null") as unknown;
  return { remembered: new RememberedLogins(() => storage, hostCredentials), storage, stored };
}

const secretOf = (secrets: Map<string, string>, email: string) => secrets.get(`${CREDENTIAL_SERVICE}/${email}`);

describe("RememberedLogins list", () => {
  it.each([
    ["nothing", undefined, []],
    ["unreadable JSON", "[{", []],
    ["a non-list", { email: "a@x.vn" }, []],
    [
      "entries that are not objects with a string email",
      [null, "b@x.vn", { email: 3 }, { email: "a@x.vn", hasPassword: true }],
      [{ email: "a@x.vn", hasPassword: true }],
    ],
    [
      "more than five entries",
      ["1", "2", "3", "4", "5", "6"].map((n) => ({ email: `${n}@x.vn` })),
      ["1", "2", "3", "4", "5"].map((n) => ({ email: `${n}@x.vn`, hasPassword: false })),
    ],
    ["an older entry holding a password", [{ email: "a@x.vn", password: "pw" }], [{ email: "a@x.vn", hasPassword: true }]],
  ])("reads %s", (_, initial, expected) => {
    expect(logins(initial).remembered.list()).toEqual(expected);
  });

  it("finds an entry ignoring letter case and surrounding blanks", () => {
    const { remembered } = logins([{ email: "An.Nguyen@X.vn", hasPassword: false }]);
    expect(remembered.find("  an.nguyen@x.VN ")?.email).toBe("An.Nguyen@X.vn");
    expect(remembered.find("other@x.vn")).toBeUndefined();
  });
});

describe("RememberedLogins remember and forget", () => {
  it("drops the oldest when a sixth e-mail is remembered", async () => {
    const { remembered } = logins();
    for (const n of [1, 2, 3, 4, 5, 6]) await remembered.remember(`${n}@x.vn`, "", false);
    expect(remembered.list().map((entry) => entry.email)).toEqual(["6@x.vn", "5@x.vn", "4@x.vn", "3@x.vn", "2@x.vn"]);
  });

  it.each([
    ["letter case", "A@X.VN"],
    ["surrounding blanks", "  a@x.vn  "],
  ])("replaces an e-mail differing only in %s and moves it to the top", async (_, typed) => {
    const { remembered } = logins([{ email: "b@x.vn" }, { email: "a@x.vn" }, { email: "c@x.vn" }]);
    await remembered.remember(typed, "", false);
    expect(remembered.list().map((entry) => entry.email)).toEqual([typed.trim(), "b@x.vn", "c@x.vn"]);
  });

  it("keeps passwords in the credential store only, under the lower-cased e-mail", async () => {
    const { secrets } = installHostWithCredentials();
    const { remembered, storage } = logins();

    await remembered.remember(" An@X.vn ", "s3cret", true);
    expect(secretOf(secrets, "an@x.vn")).toBe("s3cret");
    expect(remembered.find("an@x.vn")).toEqual({ email: "An@X.vn", hasPassword: true });
    await expect(remembered.password("AN@x.vn")).resolves.toBe("s3cret");
    expect(storage.getItem(REMEMBERED_LOGINS_KEY)).not.toContain("s3cret");

    await remembered.remember("an@x.vn", "s3cret", false);
    expect(secretOf(secrets, "an@x.vn")).toBeUndefined();
    await expect(remembered.password("an@x.vn")).resolves.toBeNull();
  });

  it("moves a password of an older entry into the credential store at the next write", async () => {
    const { secrets } = installHostWithCredentials();
    const { remembered, stored } = logins([
      { email: "old@x.vn", password: "legacy-pw" },
      { email: "gone@x.vn", password: "other-pw" },
    ]);
    await expect(remembered.password("old@x.vn")).resolves.toBe("legacy-pw");

    await remembered.forget("gone@x.vn");

    expect(stored()).toEqual([{ email: "old@x.vn", hasPassword: true }]);
    expect(secretOf(secrets, "old@x.vn")).toBe("legacy-pw");
    expect(secretOf(secrets, "gone@x.vn")).toBeUndefined();
    await expect(remembered.password("old@x.vn")).resolves.toBe("legacy-pw");
  });

  it("remembers no password in a plain browser and drops an older entry's password there", async () => {
    const { remembered, stored } = logins([{ email: "old@x.vn", password: "legacy-pw" }]);
    await remembered.remember("new@x.vn", "pw", true);
    expect(stored()).toEqual([
      { email: "new@x.vn", hasPassword: false },
      { email: "old@x.vn", hasPassword: false },
    ]);
  });

  it("forgets the password of an e-mail pushed out of the list", async () => {
    const { secrets } = installHostWithCredentials();
    const { remembered } = logins();
    await remembered.remember("1@x.vn", "pw-1", true);
    for (const n of [2, 3, 4, 5, 6]) await remembered.remember(`${n}@x.vn`, "", false);
    expect(secretOf(secrets, "1@x.vn")).toBeUndefined();
  });
});
