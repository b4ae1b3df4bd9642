// The map on screen: the picture the world-file code draws, shown at a zoom
// in a scrolling box, with the cell under the pointer, the edge a face tool
// would take and a rectangle being dragged drawn over it.
"use strict";

class MapView {
  static ZOOMS = [0.4, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4];

  constructor(box, canvas) {
    this.box = box;
    this.canvas = canvas;
    canvas.width = EditorGrid.PICTURE_SIDE;
    canvas.height = EditorGrid.PICTURE_SIDE;
    this.context = canvas.getContext("2d");
    this.base = null;  // the world's picture, an ImageData
    this.baseCanvas = document.createElement("canvas");
    this.baseCanvas.width = EditorGrid.PICTURE_SIDE;
    this.baseCanvas.height = EditorGrid.PICTURE_SIDE;
    this.zoom = 1;
    this.hover = null;      // {x, y, edge}
    this.rectangle = null;  // {x0, y0, x1, y1}
  }

  setPicture(imageData) {
    this.baseCanvas.getContext("2d").putImageData(imageData, 0, 0);
    this.redraw();
  }

  setZoom(zoom, keepCentre = true) {
    const box = this.box;
    const centre = { x: (box.scrollLeft + box.clientWidth / 2) / this.zoom,
                     y: (box.scrollTop + box.clientHeight / 2) / this.zoom };
    this.zoom = zoom;
    this.canvas.style.width = `${EditorGrid.PICTURE_SIDE * zoom}px`;
    this.canvas.style.height = `${EditorGrid.PICTURE_SIDE * zoom}px`;
    if (keepCentre) {
      box.scrollLeft = centre.x * zoom - box.clientWidth / 2;
      box.scrollTop = centre.y * zoom - box.clientHeight / 2;
    }
  }

  stepZoom(direction) {
    const at = MapView.ZOOMS.indexOf(this.zoom);
    const zooms = MapView.ZOOMS;
    const next = zooms[Math.max(0, Math.min(zooms.length - 1, (at < 0 ? zooms.indexOf(1) : at) + direction))];
    this.setZoom(next);
  }

  // The largest zoom at which the whole map fits the box's width.
  fitZoom() {
    const width = this.box.clientWidth || EditorGrid.PICTURE_SIDE;
    const fitting = MapView.ZOOMS.filter((z) => EditorGrid.PICTURE_SIDE * z <= width);
    return fitting.length ? fitting[fitting.length - 1] : MapView.ZOOMS[0];
  }

  // The cell under a pointer event, and the nearest of its four edges
  // (0 west, 1 north, 2 east, 3 south), or null off the map.
  cellAt(event) {
    const shown = this.canvas.getBoundingClientRect();
    const px = ((event.clientX - shown.left) * EditorGrid.PICTURE_SIDE) / shown.width;
    const py = ((event.clientY - shown.top) * EditorGrid.PICTURE_SIDE) / shown.height;
    const x = Math.floor(px / EditorGrid.PIXELS_PER_CELL);
    const y = Math.floor(py / EditorGrid.PIXELS_PER_CELL);
    if (x < 0 || y < 0 || x >= EditorGrid.MAP_SIDE || y >= EditorGrid.MAP_SIDE) return null;
    const u = px / EditorGrid.PIXELS_PER_CELL - x;
    const v = py / EditorGrid.PIXELS_PER_CELL - y;
    const distances = [u, v, 1 - u, 1 - v];
    const edge = distances.indexOf(Math.min(...distances));
    return { x, y, edge };
  }

  redraw() {
    const c = this.context;
    c.drawImage(this.baseCanvas, 0, 0);
    const P = EditorGrid.PIXELS_PER_CELL;
    if (this.rectangle) {
      const r = this.rectangle;
      const [x0, x1] = [Math.min(r.x0, r.x1), Math.max(r.x0, r.x1)];
      const [y0, y1] = [Math.min(r.y0, r.y1), Math.max(r.y0, r.y1)];
      c.fillStyle = "rgba(80, 170, 255, 0.35)";
      c.fillRect(x0 * P, y0 * P, (x1 - x0 + 1) * P, (y1 - y0 + 1) * P);
      c.strokeStyle = "#5af";
      c.lineWidth = 2;
      c.strokeRect(x0 * P + 1, y0 * P + 1, (x1 - x0 + 1) * P - 2, (y1 - y0 + 1) * P - 2);
    }
    if (this.hover) {
      const { x, y, edge } = this.hover;
      c.strokeStyle = "#fff";
      c.lineWidth = 1.5;
      c.strokeRect(x * P + 0.75, y * P + 0.75, P - 1.5, P - 1.5);
      if (this.showEdge) {
        c.fillStyle = "#ff0";
        const band = 3;
        const rects = [[0, 0, band, P], [0, 0, P, band], [P - band, 0, band, P], [0, P - band, P, band]];
        const [ex, ey, ew, eh] = rects[edge];
        c.fillRect(x * P + ex, y * P + ey, ew, eh);
      }
    }
  }
}
