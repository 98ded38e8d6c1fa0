import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./assets/styles.css";
import { CoreProviders } from "./core/providers";
import { StartScreen } from "./start-screen";

const container = document.getElementById("root");
if (!container) throw new Error("The entry page has no element with id root");

createRoot(container).render(
  <StrictMode>
    <CoreProviders>
      <StartScreen />
    </CoreProviders>
  </StrictMode>,
);
