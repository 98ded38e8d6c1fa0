export { fixedClock, now, resetClock, setClock, type Clock } from "./clock";
