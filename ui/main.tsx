import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./assets/styles.css";
import { App } from "./app";

const container = document.getElementById("root");
if (!container) throw new Error("The entry page has no element with id root");

createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
