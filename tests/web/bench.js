// The browser figures of bench/README.md, beside the native build's in the same run:
//   - the site's download size, plain and gzipped
//   - navigation to the first drawn title frame, fresh profile each run (nothing cached)
//   - frame time (wall time of Runtime::Frame, drawing included) of the heaviest story
//     level, L_5, on autoplay at 1280x720, and the native draw benchmark of the same level
//   node tests/web/bench.js     (SITE=build-web/site; tools/web.sh --bench)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {execFileSync} = require('node:child_process');
const {serve, launch, sleep, until, js} = require('./common');

const site = path.resolve(process.env.SITE || path.join(__dirname, '../../build-web/site'));
const native = path.join(__dirname, '../../build/bench/bench_frame_bench');
const RUNS = Number(process.env.RUNS || 5);
const median = a => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const pct = (a, p) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const kib = n => (n / 1024).toFixed(0) + ' KiB';

async function main() {
  let plain = 0, gz = 0;
  const rows = [];
  for (const f of fs.readdirSync(site).sort()) {
    const data = fs.readFileSync(path.join(site, f));
    const z = zlib.gzipSync(data, {level: 9}).length;
    plain += data.length;
    gz += z;
    rows.push(`${f} ${kib(data.length)} (${kib(z)} gzipped)`);
  }
  console.log(`site: ${kib(plain)}, ${kib(gz)} gzipped: ${rows.join('; ')}`);

  const server = await serve(site);
  try {
    const starts = [];
    for (let i = 0; i < RUNS; i++) {
      const browser = await launch();
      const page = await browser.newPage();
      await page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
      await page.goto(server.url + '?nosw=1');
      starts.push(await until(page, () => Module.dichromaFirstFrame, 'the first frame', 30000));
      await browser.close();
    }
    console.log(`navigation to the first drawn title frame: median ${median(starts).toFixed(0)} ms ` +
      `(${starts.map(t => t.toFixed(0)).join(', ')} ms; fresh profile, phone viewport at 3x)`);

    const browser = await launch();
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1});
    await page.goto(server.url + '?nosw=1&scene=L_5&autoplay=1');
    await until(page, () => { const s = Module.dichromaState(); return s.scene.name === 'L_5' && s.frames > 60; }, 'L_5', 30000);
    await sleep(2000);  // the map laid out, the pictures decoded
    await js(page, () => Module.dichromaFrameTimes());
    const f0 = (await js(page, () => Module.dichromaState())).frames;
    const t0 = Date.now();
    await sleep(10000);
    const ms = await js(page, () => Module.dichromaFrameTimes());
    const frames = (await js(page, () => Module.dichromaState())).frames - f0;
    const s = await js(page, () => Module.dichromaState());
    await browser.close();
    const mean = ms.reduce((a, b) => a + b, 0) / ms.length;
    console.log(`browser L_5 1280x720 (WebGL, software GL in headless Chromium): median ${median(ms).toFixed(2)} ms, ` +
      `mean ${mean.toFixed(2)} ms, p99 ${pct(ms, 0.99).toFixed(2)} ms a frame; ` +
      `${(frames / ((Date.now() - t0) / 1000)).toFixed(0)} frames/s shown; character at x ${s.game.player.x.toFixed(0)}, dead ${s.game.player.isDead}`);
  } finally {
    await server.close();
  }
  if (fs.existsSync(native)) {
    const out = execFileSync(native, ['draw', 'L_5'], {env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'}}).toString();
    console.log('native (software renderer, headless): ' + out.trim().split('\n').filter(l => /720p/.test(l)).join(' '));
  } else {
    console.log(`native: ${native} not built (bash tools/test.sh builds it)`);
  }
}

main().catch(e => { console.error(e); process.exit(1); });
