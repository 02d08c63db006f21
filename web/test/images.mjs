// Pictures for the page's test: PNG screenshots and shots decoded to RGB, the game's PCX
// pictures decoded to palette indexes (to know where the lights are), a screenshot of the page
// taken back to the game's 320 x 200 pixels, and a comparison that leaves out what may differ.
import { inflateSync } from "node:zlib";

export const WIDTH = 320;
export const HEIGHT = 200;

// An 8-bit RGB or RGBA PNG (what Chromium's screenshots and the replay tool's shots are) as
// { width, height, rgb } with 3 bytes a pixel.
export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("latin1", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace !== 0)
        throw new Error(`PNG kind not handled (depth ${depth}, colour type ${colour})`);
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

// The palette indexes of a 320 x 200, 8-bit PCX picture: run-length coded bytes, read as one
// stream of rows of bytesPerLine (a run may go on into the next row).
export function decodePcx(buffer) {
  const bytesPerLine = buffer.readUInt16LE(66);
  const bytes = new Uint8Array(bytesPerLine * HEIGHT);
  for (let at = 128, n = 0; n < bytes.length && at < buffer.length; ) {
    let count = 1;
    let value = buffer[at++];
    if ((value & 0xc0) === 0xc0) {
      count = value & 0x3f;
      value = buffer[at++];
    }
    for (; count > 0 && n < bytes.length; count--) bytes[n++] = value;
  }
  const indexes = new Uint8Array(WIDTH * HEIGHT);
  for (let y = 0; y < HEIGHT; y++)
    indexes.set(bytes.subarray(y * bytesPerLine, y * bytesPerLine + WIDTH), y * WIDTH);
  return indexes;
}

// Where the game puts its 4:3 picture in an output of width x height pixels: as the player's
// machine does (machine/player/view.cpp).
export function letterbox(width, height) {
  if (width * 3 > height * 4) {
    const w = Math.floor((height * 4) / 3);
    return { x: Math.floor((width - w) / 2), y: 0, w, h: height };
  }
  const h = Math.floor((width * 3) / 4);
  return { x: 0, y: Math.floor((height - h) / 2), w: width, h };
}

// The page point at the centre of game pixel (px, py).
export function pagePoint(rect, px, py) {
  return {
    x: rect.x + ((px + 0.5) * rect.w) / WIDTH,
    y: rect.y + ((py + 0.5) * rect.h) / HEIGHT,
  };
}

// A screenshot of the whole canvas taken back to 320 x 200: each game pixel is read from a
// screen pixel that lies wholly on it, the one under its centre where there is one, since the
// sharp scaling mixes only the screen pixels that straddle an edge between two game pixels.
// Where the picture is scaled by less than 2, some game pixels have no such screen pixel: they
// are marked in mixed, for a comparison to leave out.
export function toGamePixels(shot) {
  const rect = letterbox(shot.width, shot.height);
  const rgb = Buffer.alloc(WIDTH * HEIGHT * 3);
  const mixed = new Uint8Array(WIDTH * HEIGHT);
  // The screen pixel along one extent that lies wholly on game pixel i, or -1.
  const within = (i, first, extent, count) => {
    const from = first + (i * extent) / count;
    const to = first + ((i + 1) * extent) / count;
    const centre = Math.floor((from + to) / 2);
    if (centre >= from - 1e-9 && centre + 1 <= to + 1e-9) return centre;
    const next = Math.ceil(from - 1e-9);
    return next + 1 <= to + 1e-9 ? next : -1;
  };
  const columns = Array.from({ length: WIDTH }, (_, x) => within(x, rect.x, rect.w, WIDTH));
  const rows = Array.from({ length: HEIGHT }, (_, y) => within(y, rect.y, rect.h, HEIGHT));
  for (let py = 0; py < HEIGHT; py++) {
    for (let px = 0; px < WIDTH; px++) {
      const i = py * WIDTH + px;
      if (columns[px] < 0 || rows[py] < 0) {
        mixed[i] = 1;
        continue;
      }
      const from = (rows[py] * shot.width + columns[px]) * 3;
      shot.rgb.copy(rgb, i * 3, from, from + 3);
    }
  }
  return { width: WIDTH, height: HEIGHT, rgb, mixed };
}

// Which game pixels a comparison leaves out: those drawn in the lights' palette registers
// (220 to 231), which blink at random on most screens. Everything else the player sees is
// compared, the game's pointer included (the replay tool's shots draw it too).
export function maskFor(pcxIndexes) {
  const mask = new Uint8Array(WIDTH * HEIGHT);
  for (let i = 0; i < mask.length; i++) mask[i] = pcxIndexes[i] >= 220 && pcxIndexes[i] <= 231;
  return mask;
}

// The game pixels outside the mask whose colours differ, as { count, first: [x, y, a, b] }.
export function differences(a, b, mask) {
  let count = 0;
  let first = null;
  for (let i = 0; i < WIDTH * HEIGHT; i++) {
    if (mask[i]) continue;
    const o = i * 3;
    if (a.rgb[o] !== b.rgb[o] || a.rgb[o + 1] !== b.rgb[o + 1] || a.rgb[o + 2] !== b.rgb[o + 2]) {
      if (!first) first = [i % WIDTH, Math.floor(i / WIDTH), a.rgb.subarray(o, o + 3).toString("hex"),
                           b.rgb.subarray(o, o + 3).toString("hex")];
      count++;
    }
  }
  return { count, first };
}
