// The web build in a real browser: Debian's Chromium, headless, at a phone's landscape
// viewport with touch. One game session from the title screen to a jump in Tutorial_1,
// then a hidden page, a reload and offline play, each step reading the game's run
// summary through Module.dichromaState(). Screenshots go to SHOTS (build-web/test).
//   node --test tests/web/web_test.js     (SITE=build-web/site; tools/web.sh --test)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {serve, launch, sleep, until, state, js} = require('./common');

const site = path.resolve(process.env.SITE || path.join(__dirname, '../../build-web/site'));
const shots = path.resolve(process.env.SHOTS || path.join(site, '../test'));
// a 6.1" phone held sideways: 844x390 CSS pixels at 3 device pixels each
const PHONE = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};

// Page coordinates of a point of the game's screen given as fractions from the top-left,
// through the letterbox: the game's frame is 1080 high and as wide as the canvas between
// 16:9 and 2.4:1 (a phone's 844x390 fills it).
async function at(page, fx, fy) {
  const box = await js(page, () => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return {x: r.x, y: r.y, w: r.width, h: r.height, pw: c.width, ph: c.height};
  });
  const frameW = Math.min(Math.max(Math.round(1080 * box.pw / box.ph), 1920), 2592);
  const scale = Math.min(box.w / frameW, box.h / 1080);
  const w = frameW * scale, h = 1080 * scale;
  return {x: box.x + (box.w - w) / 2 + fx * w, y: box.y + (box.h - h) / 2 + fy * h};
}

async function tap(page, fx, fy) {
  const p = await at(page, fx, fy);
  await page.touchscreen.tap(p.x, p.y);
}

// Taps the middle of the active UI element of that name, wherever the layout puts it.
async function tapOn(page, name) {
  const where = await until(page, n => Module.dichromaLocate(n), `the UI element ${name}`, 5000, name);
  await tap(page, where[0], where[1]);
}

const scene = (page, name) => until(page, n => {
  const s = window.Module && Module._dichroma_web_state && Module.dichromaState();
  return s && s.scene.name === n && s.frames > 0 ? s : false;
}, `scene ${name}`, 30000, name);

// Player's state after one touch frame: waits until pred(player) holds.
const player = (page, pred, what) => until(page, src => {
  const s = Module.dichromaState();
  const p = s.game.player;
  return p && new Function('p', 'return ' + src)(p) ? p : false;
}, what, 5000, pred);

test('the web build plays in a phone browser', async t => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no site in ${site}: run tools/web.sh`);
  fs.mkdirSync(shots, {recursive: true});
  const server = await serve(site);
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => { if (/Aborted|RuntimeError|exception/i.test(m.text())) errors.push(m.text()); });

  await t.test('the page reaches the title screen, filling the screen at the pixel ratio', async () => {
    await page.goto(server.url);
    const s = await scene(page, 'Menu');
    assert.equal(s.scene.buildIndex, 0);
    const canvas = await js(page, () => {
      const c = document.getElementById('canvas');
      return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight};
    });
    assert.deepEqual([canvas.cssW, canvas.cssH], [PHONE.width, PHONE.height]);
    assert.deepEqual([canvas.w, canvas.h], [PHONE.width * 3, PHONE.height * 3]);
    await sleep(500);  // the title's fade-in
    await page.screenshot({path: path.join(shots, 'title.png')});
  });

  await t.test('the first tap starts sound, asks for fullscreen and reaches the menu', async () => {
    assert.equal(await js(page, () => Module.SDL2.audioContext.state), 'suspended');
    assert.equal(await js(page, () => !!document.fullscreenElement), false);
    await tap(page, 0.5, 0.5);
    await until(page, () => Module.SDL2.audioContext.state === 'running', 'sound after the tap');
    await until(page, () => !!document.fullscreenElement, 'fullscreen after the tap');
    await sleep(800);  // the menu's panels slide in
    // the music switch of the settings panel answers only on the menu; it writes the save
    const before = (await state(page)).game.audio.BGM;
    assert.equal(before, true);
    await tapOn(page, 'BGM');
    await until(page, () => Module.dichromaState().game.audio.BGM === false, 'music switched off');
    await page.screenshot({path: path.join(shots, 'menu.png')});
  });

  await t.test('a tap on 新游戏 starts Tutorial_1', async () => {
    await tapOn(page, 'Start');  // 新游戏 for a new player
    await scene(page, 'Tutorial_1');
    await until(page, () => {
      const p = Module.dichromaState().game.player;
      return p && p.isGround && p.vx > 0;
    }, 'the character running', 15000);
  });

  await t.test('touches on the right half jump, on the left half switch colour, both at once do both', async () => {
    const p0 = await player(page, 'p.isGround', 'the character on the ground');
    await tap(page, 0.8, 0.5);
    const p1 = await player(page, 'p.isJump || p.vy > 1', 'a jump after a right-half tap');
    assert.equal(p1.isRed, p0.isRed, 'a jump does not switch colour');
    await player(page, 'p.isGround && !p.isJump', 'landing');
    await page.screenshot({path: path.join(shots, 'tutorial.png')});
    await tap(page, 0.2, 0.6);
    const p2 = await player(page, `p.isRed !== ${p1.isRed}`, 'a colour switch after a left-half tap');
    assert.equal(p2.isJump, false, 'a switch does not jump');

    // two fingers in one touch event, as a player holding both halves
    const cdp = await page.createCDPSession();
    const left = await at(page, 0.2, 0.6), right = await at(page, 0.8, 0.6);
    const before = (await state(page)).game.player;
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [
      {x: left.x, y: left.y, id: 1}, {x: right.x, y: right.y, id: 2}]});
    await sleep(100);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    const after = await player(page, `p.isRed !== ${before.isRed} && (p.isJump || p.vy > 1)`,
      'a colour switch and a jump from two fingers');
    assert.notEqual(after.isRed, before.isRed);
  });

  await t.test('a hidden page pauses the level and stores the data folder', async () => {
    const stores = await js(page, () => Module.dichromaStores || 0);
    await js(page, () => {
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const s = await until(page, () => {
      const g = Module.dichromaState().game;
      return g.timeScale === 0 && g.ui.pauseMenu ? g : false;
    }, 'the pause menu');
    assert.equal(s.gameManager.isPauseShow, true);
    await until(page, n => (Module.dichromaStores || 0) > n, 'a store to IndexedDB', 5000, stores);
    await js(page, () => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
  });

  await t.test('after a reload the save is still there', async () => {
    await js(page, () => Module.dichromaStored());
    const read = () => js(page, () => new TextDecoder().decode(FS.readFile('/data/PlayerData.json')));
    const saved = await read();
    assert.match(saved, /"BGM":false/);
    await page.reload({waitUntil: 'domcontentloaded'});
    const s = await scene(page, 'Menu');
    assert.equal(s.game.audio.BGM, false, 'the music switch read back from the save');
    assert.equal(await read(), saved);
  });

  await t.test('the service worker serves the site offline', async () => {
    await until(page, () => navigator.serviceWorker.ready.then(r => !!r.active), 'an active service worker');
    await page.setOfflineMode(true);
    await page.reload({waitUntil: 'domcontentloaded'});
    const s = await scene(page, 'Menu');
    assert.equal(s.game.audio.BGM, false);
    await page.setOfflineMode(false);
  });

  assert.deepEqual(errors, []);
});
