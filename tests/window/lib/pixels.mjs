// Where windows lie on the X screen and what pixels screenshots hold, for
// the window tests (through xwininfo and ImageMagick).
import { execFile } from 'node:child_process';
import { x } from './harness.mjs';

function throughImageMagick(tool, args, input) {
  return new Promise((resolve, reject) => {
    const child = execFile(tool, args, { encoding: 'buffer', maxBuffer: 64 << 20 }, (error, stdout) =>
      error ? reject(error) : resolve(stdout),
    );
    if (input) child.stdin.end(input);
  });
}

/** The geometry of X window `id` in screen pixels. */
export async function geometryOf(id) {
  const info = await x('xwininfo', '-id', id);
  const field = (name) => Number(new RegExp(`${name}:\\s*(-?\\d+)`).exec(info)[1]);
  return {
    x: field('Absolute upper-left X'),
    y: field('Absolute upper-left Y'),
    width: field('Width'),
    height: field('Height'),
  };
}

/**
 * The pixels of `region` ({ x, y, width, height }) of a PNG (a Buffer or a
 * file name) as { width, height, channels, data }: 8-bit RGB, RGBA or grey,
 * by `map` ("rgb", "rgba" or "gray").
 */
export async function pixelsOf(png, { x, y, width, height }, map = 'rgb') {
  const input = Buffer.isBuffer(png) ? 'png:-' : png;
  const args = [input, '-crop', `${width}x${height}+${x}+${y}`, '+repage'];
  if (map === 'gray') args.push('-colorspace', 'gray');
  args.push('-depth', '8', `${map}:-`);
  const stdout = await throughImageMagick('convert', args, Buffer.isBuffer(png) ? png : undefined);
  const channels = { rgb: 3, rgba: 4, gray: 1 }[map];
  if (stdout.length !== width * height * channels) throw new Error(`the region ${width}×${height}+${x}+${y} is not all inside the picture`);
  return { width, height, channels, data: stdout };
}

/** A PNG's size in pixels. */
export async function sizeOf(png) {
  const [width, height] = (await throughImageMagick('identify', ['-format', '%w %h', 'png:-'], png)).toString().split(' ').map(Number);
  return { width, height };
}

/**
 * Where a picture drawn at twice the page's resolution shows it: the steep
 * steps between neighbouring pixels of a grey `region` taken at (x0, y0) of
 * the window, those of more than `fraction` of the region's contrast, split
 * by where they fall. A page drawn at 1x and doubled after has no steep step
 * inside a 2×2 block of device pixels (each block is one page pixel, all of a
 * colour, or smoothed over), only between blocks.
 */
export function steepSteps({ width, height, data }, { x0 = 0, y0 = 0, fraction = 0.6 } = {}) {
  let min = 255;
  let max = 0;
  for (const value of data) {
    min = Math.min(min, value);
    max = Math.max(max, value);
  }
  const limit = fraction * (max - min);
  const steps = { contrast: max - min, insideBlocks: 0, betweenBlocks: 0 };
  const count = (position, a, b) => {
    if (Math.abs(a - b) > limit) steps[position % 2 === 0 ? 'insideBlocks' : 'betweenBlocks'] += 1;
  };
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const here = data[y * width + x];
      if (x + 1 < width) count(x0 + x, here, data[y * width + x + 1]);
      if (y + 1 < height) count(y0 + y, here, data[(y + 1) * width + x]);
    }
  }
  return steps;
}

/** The whole X screen as a PNG. */
export const screenshotOfScreen = () => throughImageMagick('import', ['-window', 'root', 'png:-']);

/** `region` of a PNG, as a PNG. */
export const cropOf = (png, { x, y, width, height }) =>
  throughImageMagick('convert', ['png:-', '-crop', `${width}x${height}+${x}+${y}`, '+repage', 'png:-'], png);
