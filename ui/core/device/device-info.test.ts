import { afterEach, describe, expect, it, vi } from "vitest";
import { LOCATION_TIMEOUT_MS, deviceInfo, lookupLocation, type LocationFetch } from "./device-info";

const SERVICE = "http://geo.test/json/";

function answering(status: number, body: unknown): LocationFetch & { calls: string[] } {
  const calls: string[] = [];
  const fake = (address: string) => {
    calls.push(address);
    return Promise.resolve(new Response(JSON.stringify(body), { status }));
  };
  return Object.assign(fake, { calls });
}

afterEach(() => {
  vi.useRealTimers();
});

describe("lookupLocation", () => {
  it("asks the service's /json/ path for the status, city and country", async () => {
    const fetch = answering(200, { status: "success", city: "Hà Nội", country: "Việt Nam" });
    await expect(lookupLocation({ url: SERVICE, fetch })).resolves.toBe("Hà Nội, Việt Nam");
    expect(fetch.calls).toEqual(["http://geo.test/json/?fields=status,city,country"]);
  });

  it.each([
    ["only a country", 200, { status: "success", country: "Việt Nam" }, "Việt Nam"],
    ["an empty city", 200, { status: "success", city: "", country: "Việt Nam" }, "Việt Nam"],
    ["success without a place", 200, { status: "success", city: "", country: "  " }, null],
    ["a failed lookup", 200, { status: "fail", message: "reserved range", city: "Hà Nội" }, null],
    ["an error status", 503, { status: "success", city: "Hà Nội", country: "Việt Nam" }, null],
    ["an answer that is not an object", 200, ["Hà Nội"], null],
  ])("gives %s as %j", async (_case, status, body, expected) => {
    await expect(lookupLocation({ url: SERVICE, fetch: answering(status, body) })).resolves.toBe(expected);
  });

  it("gives null when the request fails", async () => {
    const fetch: LocationFetch = () => Promise.reject(new TypeError("Failed to fetch"));
    await expect(lookupLocation({ url: SERVICE, fetch })).resolves.toBeNull();
  });

  it("gives null when the body is not JSON", async () => {
    const fetch: LocationFetch = () => Promise.resolve(new Response("<html>", { status: 200 }));
    await expect(lookupLocation({ url: SERVICE, fetch })).resolves.toBeNull();
  });

  it("cancels the request and gives null when the time limit passes, even if the service ignores the cancellation", async () => {
    vi.useFakeTimers();
    let signal: AbortSignal | undefined;
    const fetch: LocationFetch = (_address, init) => {
      signal = init.signal;
      return new Promise(() => undefined);
    };
    const lookup = lookupLocation({ url: SERVICE, fetch });
    await vi.advanceTimersByTimeAsync(LOCATION_TIMEOUT_MS - 1);
    expect(signal?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(lookup).resolves.toBeNull();
    expect(signal?.aborted).toBe(true);
  });
});

describe("deviceInfo", () => {
  it("looks up the identifier and the location at the same time and gives the four fields", async () => {
    const started: string[] = [];
    let giveId: (id: string) => void = () => undefined;
    let givePlace: (place: string | null) => void = () => undefined;
    const info = deviceInfo({
      deviceId: () => {
        started.push("id");
        return new Promise((resolve) => (giveId = resolve));
      },
      location: () => {
        started.push("location");
        return new Promise((resolve) => (givePlace = resolve));
      },
    });
    expect(started).toEqual(["id", "location"]);
    givePlace(null);
    giveId("8d7e3c4a-1b2c-4d5e-8f90-a1b2c3d4e5f6");
    await expect(info).resolves.toEqual({
      deviceType: "desktop",
      deviceName: "Veltrane Learning Desktop",
      deviceId: "8d7e3c4a-1b2c-4d5e-8f90-a1b2c3d4e5f6",
      location: null,
    });
  });
});
