// The page's gamepad and touch settings, kept in this browser between
// visits, and the touch controls, which show on touch screens only.
"use strict";

function wireCellviewInput(backend) {
  const $ = (id) => document.getElementById(id);

  // The page's settings stay in this browser between visits.
  const SETTINGS_KEY = "cellview.settings";
  function loadSettings() {
    const defaults = { deadZone: 0.25, pointerSpeed: 1, touchLayout: "left" };
    try {
      const stored = JSON.parse(window.localStorage.getItem(SETTINGS_KEY) || "{}");
      const number = (v, lo, hi, d) => (typeof v === "number" && v >= lo && v <= hi ? v : d);
      return {
        deadZone: number(stored.deadZone, 0.05, 0.9, defaults.deadZone),
        pointerSpeed: number(stored.pointerSpeed, 0.1, 10, defaults.pointerSpeed),
        touchLayout: stored.touchLayout === "right" ? "right" : "left",
      };
    } catch (e) {
      return defaults;  // no storage (private windows may have none), or a bad entry
    }
  }
  function saveSettings(settings) {
    try { window.localStorage.setItem(SETTINGS_KEY, JSON.stringify(settings)); } catch (e) { /* kept for this visit only */ }
  }

  function wireSettings() {
    const settings = loadSettings();
    const apply = () => {
      backend.setPadSettings(settings);
      document.body.classList.toggle("stick-right", settings.touchLayout === "right");
    };
    const fields = { deadZone: $("dead-zone"), pointerSpeed: $("pointer-speed"), touchLayout: $("touch-layout") };
    fields.deadZone.value = settings.deadZone;
    fields.pointerSpeed.value = settings.pointerSpeed;
    fields.touchLayout.value = settings.touchLayout;
    for (const [name, field] of Object.entries(fields)) {
      field.addEventListener("change", () => {
        settings[name] = name === "touchLayout" ? field.value : Number(field.value);
        saveSettings(settings);
        apply();
      });
    }
    apply();
  }

  // The touch controls show on touch screens only.
  const touchScreen = () => (navigator.maxTouchPoints || 0) > 0 || "ontouchstart" in window;
  function wireTouch() {
    if (!touchScreen()) return;
    document.body.classList.add("touch");
    for (const id of ["touch-move", "touch-act", "touch-help"]) $(id).hidden = false;
    $("help").hidden = true;
    backend.attachTouch();
    const stick = $("touch-stick");
    const knob = $("touch-knob");
    let stickTouch = null;
    const moveStick = (event) => {
      const box = stick.getBoundingClientRect();
      const radius = box.width / 2;
      let x = (event.clientX - box.left - radius) / radius;
      let y = (event.clientY - box.top - radius) / radius;
      const length = Math.hypot(x, y);
      if (length > 1) { x /= length; y /= length; }
      knob.style.transform = `translate(${x * radius * 0.6}px, ${y * radius * 0.6}px)`;
      backend.touchStick(x, y);
    };
    stick.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      stickTouch = event.pointerId;
      stick.setPointerCapture(event.pointerId);
      moveStick(event);
    });
    stick.addEventListener("pointermove", (event) => { if (event.pointerId === stickTouch) moveStick(event); });
    const release = (event) => {
      if (event.pointerId !== stickTouch) return;
      stickTouch = null;
      knob.style.transform = "";
      backend.touchStick(0, 0);
    };
    stick.addEventListener("pointerup", release);
    stick.addEventListener("pointercancel", release);
    for (const button of document.querySelectorAll(".touch-button")) {
      const press = (down) => (event) => {
        event.preventDefault();
        button.classList.toggle("down", down);
        backend.touchButton(button.dataset.button, down);
      };
      button.addEventListener("pointerdown", press(true));
      button.addEventListener("pointerup", press(false));
      button.addEventListener("pointercancel", press(false));
      button.addEventListener("pointerleave", press(false));
      button.addEventListener("contextmenu", (event) => event.preventDefault());
    }
  }

  wireSettings();
  wireTouch();
}
