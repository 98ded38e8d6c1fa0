import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { OtpInput } from "./otp-input";

function Harness({ initial = "", onComplete }: { initial?: string; onComplete?: (code: string) => void }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <OtpInput value={value} onChange={setValue} autoFocus {...(onComplete ? { onComplete } : {})} />
      <output data-testid="value">{value}</output>
    </>
  );
}

function setUp(initial = "") {
  const onComplete = vi.fn();
  const user = userEvent.setup();
  render(<Harness initial={initial} onComplete={onComplete} />);
  const slots = screen.getAllByRole("textbox");
  const value = () => screen.getByTestId("value").textContent;
  return { user, slots, value, onComplete };
}

describe("OtpInput", () => {
  it("offers six slots, focuses the first, and moves on with each digit", async () => {
    const { user, slots, value } = setUp();
    expect(slots).toHaveLength(6);
    expect(document.activeElement).toBe(slots[0]);
    await user.keyboard("123");
    expect(value()).toBe("123");
    expect(document.activeElement).toBe(slots[3]);
  });

  it("takes digits only", async () => {
    const { user, slots, value } = setUp();
    await user.keyboard("1a-2 b3");
    expect(value()).toBe("123");
    expect(slots.map((slot) => (slot as HTMLInputElement).value)).toEqual(["1", "2", "3", "", "", ""]);
  });

  it("reports the full code when the sixth digit is typed, and not before", async () => {
    const { user, onComplete } = setUp();
    await user.keyboard("12345");
    expect(onComplete).not.toHaveBeenCalled();
    await user.keyboard("6");
    expect(onComplete).toHaveBeenCalledExactlyOnceWith("123456");
  });

  it("spreads pasted digits from the focused slot on, skipping other characters", async () => {
    const { user, slots, value, onComplete } = setUp("12");
    await user.click(slots[2] as HTMLElement);
    await user.paste("34 5-67");
    expect(value()).toBe("123456");
    expect(onComplete).toHaveBeenCalledWith("123456");
  });

  it("puts focus on the first empty slot when a later one is clicked", async () => {
    const { user, slots } = setUp("12");
    await user.click(slots[5] as HTMLElement);
    expect(document.activeElement).toBe(slots[2]);
  });

  it("clears backwards with Backspace from an empty slot", async () => {
    const { user, slots, value } = setUp();
    await user.keyboard("1234");
    await user.keyboard("{Backspace}");
    expect(value()).toBe("123");
    expect(document.activeElement).toBe(slots[3]);
    await user.keyboard("{Backspace}{Backspace}");
    expect(value()).toBe("1");
    expect(document.activeElement).toBe(slots[1]);
  });

  it("moves with the arrow keys and overwrites the digit of the slot it lands on", async () => {
    const { user, slots, value } = setUp();
    await user.keyboard("1234");
    await user.keyboard("{ArrowLeft}{ArrowLeft}");
    expect(document.activeElement).toBe(slots[2]);
    await user.keyboard("9");
    expect(value()).toBe("1294");
    expect(document.activeElement).toBe(slots[3]);
    await user.keyboard("{ArrowRight}{ArrowRight}{ArrowRight}");
    expect(document.activeElement).toBe(slots[4]);
    await user.keyboard("{Home}");
    expect(document.activeElement).toBe(slots[0]);
  });

  it("removes the focused digit with Backspace in a filled slot", async () => {
    const { user, slots, value } = setUp("123456");
    await user.click(slots[5] as HTMLElement);
    await user.keyboard("{Backspace}");
    expect(value()).toBe("12345");
    expect(document.activeElement).toBe(slots[5]);
  });
});
