// The page in a real browser (Debian's chromium, headless, driven by puppeteer-core),
// against the built site and the native quarv-render:
//   node --test browser_test.mjs   with QUARV_SITE (build-web/site), QUARV_RENDER and
//   QUARV_SOURCE_DIR set; CHROMIUM names the browser (else chromium on PATH).
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';

const SOURCE = process.env.QUARV_SOURCE_DIR;
const SITE = process.env.QUARV_SITE;
const RENDER = process.env.QUARV_RENDER;
const CHROMIUM = process.env.CHROMIUM;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quarv-web-'));

let server;
let address;
let browser;

before(async () => {
  server = spawn('node', [path.join(SOURCE, 'web', 'serve.mjs'), SITE, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  address = await new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const match = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(data));
      if (match) resolve(match[1]);
    });
    server.on('exit', () => reject(new Error('the server ended')));
  });
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')) });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
});

async function openPage(query) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(address + query);
  await waitForRenders(page, 1);
  return page;
}

// Until the page has finished n renders in all (drawn or failed).
async function waitForRenders(page, n) {
  await page.waitForFunction((k) => window.quarvPage && window.quarvPage.renders >= k,
    { timeout: 30000 }, n);
}

// Replaces a textarea's text as typing would, and waits for the render it starts.
async function setText(page, id, text) {
  const done = await page.evaluate(() => window.quarvPage.renders);
  await page.$eval(`#${id}`, (area, value) => {
    area.value = value;
    area.dispatchEvent(new Event('input'));
  }, text);
  await waitForRenders(page, done + 1);
}

const status = (page) => page.$eval('#status', (e) => e.textContent);
const drawing = (page) => page.$eval('#drawing', (c) => c.toDataURL());
const pieceMidi = async (page) => Buffer.from(await page.evaluate(
  () => Array.from(window.quarvPage.piece.midi)));

// The drawing's pixels that are neither the page's black nor the paper's colour.
async function inkedPixels(page) {
  return page.$eval('#drawing', (canvas) => {
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const paper = window.quarvPage.palette[window.quarvPage.canvasColour];
    const p = [1, 3, 5].map((i) => parseInt(paper.substr(i, 2), 16));
    let inked = 0;
    for (let i = 0; i < data.length; i += 4) {
      const black = data[i] + data[i + 1] + data[i + 2] === 0;
      const onPaper = Math.abs(data[i] - p[0]) + Math.abs(data[i + 1] - p[1]) + Math.abs(data[i + 2] - p[2]) < 6;
      if (!black && !onPaper) inked++;
    }
    return inked;
  });
}

// quarv-render run in a folder holding copies of the examples named; returns the folder.
function nativeRender(files, args) {
  const folder = fs.mkdtempSync(path.join(scratch, 'native-'));
  for (const [name, text] of Object.entries(files)) {
    fs.writeFileSync(path.join(folder, name),
      text ?? fs.readFileSync(path.join(SOURCE, 'examples', name)));
  }
  execFileSync(RENDER, args, { cwd: folder, stdio: 'pipe' });
  return folder;
}

// The line quarv-render --watch prints first.
async function watchLine(files, args) {
  const folder = nativeRender(files, ['-q', '-o', 'first.mid', ...args]);
  const child = spawn(RENDER, ['--watch', '-o', 'watch.mid', ...args], { cwd: folder });
  const line = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(text.split('\n')[0]);
    });
    child.on('exit', () => reject(new Error(`quarv-render --watch ended: ${text}`)));
  });
  child.kill();
  return line;
}

test('an example loads, draws, and its status line is quarv-render --watch\'s', async () => {
  const page = await openPage('?example=plant.ls&s=1');
  assert.equal(await status(page), await watchLine({ 'plant.ls': null }, ['-s', '1', 'plant.ls']));
  assert.ok(await inkedPixels(page) > 200, 'the plant is drawn');
  const figures = await page.evaluate(() => ({
    firstDrawing: window.quarvPage.firstDrawing,
  }));
  console.log(`# time to the first drawing: ${figures.firstDrawing.toFixed(0)} ms`);

  // Another example with its map file, picked from the list as a user would.
  await page.select('#example', 'voices.ls');
  await waitForRenders(page, 2);
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('voices.ls'));
  assert.equal(await status(page), await watchLine({ 'voices.ls': null, 'voices.ini': null },
    ['-s', '1', '-m', 'voices.ini', 'voices.ls']));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the MIDI file saved from the page is quarv-render\'s, byte for byte; the WAV file sounds', async () => {
  const page = await openPage('?example=tree3d.ls&s=1');
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#save-midi');
  const saved = path.join(downloads, 'tree3d.mid');
  for (let i = 0; i < 200 && !fs.existsSync(saved); i++) await new Promise((r) => setTimeout(r, 50));
  const native = nativeRender({ 'tree3d.ls': null, 'tree3d.ini': null },
    ['-q', '-s', '1', '-m', 'tree3d.ini', '-o', 'native.mid', 'tree3d.ls']);
  assert.ok(fs.readFileSync(saved).equals(fs.readFileSync(path.join(native, 'native.mid'))));

  // The WAV file of a short piece: 16-bit stereo at 44100 Hz, as long as the piece and
  // its two seconds of tail, and not silent.
  await page.$eval('#depth', (input) => { input.value = '1'; input.dispatchEvent(new Event('input')); });
  await page.waitForFunction(() => /^1\b/m.test(window.quarvPage.piece.job.rules));
  const seconds = await page.evaluate(() => window.quarvPage.piece.notes.duration);
  await page.click('#save-wav');
  const wav = path.join(downloads, 'tree3d.wav');
  for (let i = 0; i < 600 && !fs.existsSync(wav); i++) await new Promise((r) => setTimeout(r, 50));
  const bytes = fs.readFileSync(wav);
  assert.equal(bytes.toString('latin1', 0, 4) + bytes.toString('latin1', 8, 12), 'RIFFWAVE');
  assert.deepEqual([bytes.readUInt16LE(22), bytes.readUInt32LE(24), bytes.readUInt16LE(34)], [2, 44100, 16]);
  assert.ok(Math.abs((bytes.length - 44) / 4 / 44100 - (seconds + 2)) < 0.1);
  let loudest = 0;
  for (let i = 44; i + 1 < bytes.length; i += 2) loudest = Math.max(loudest, Math.abs(bytes.readInt16LE(i)));
  assert.ok(loudest > 30, `the WAV file's loudest sample is ${loudest}`);
  await page.close();
});

test('playback sounds: the analyser and an offline render see a signal', async () => {
  const page = await openPage('?example=plant.ls&s=1');
  await page.click('#play');
  await page.waitForFunction(() => window.quarvPlayer.playing, { timeout: 30000 });
  const live = await page.waitForFunction(() => window.quarvPlayer.level() > 0.001,
    { timeout: 30000, polling: 50 }).then(() => true, () => false);
  const offline = await page.evaluate(async () => {
    const wav = await import('./wav.js');
    const buffer = await wav.renderAudio(window.quarvPage.piece.midi, 3);
    return wav.peak(buffer);
  });
  console.log(`# live signal seen: ${live}; offline peak ${offline.toFixed(3)}`);
  assert.ok(live, 'the analyser saw the playing piece');
  assert.ok(offline > 0.001, `the offline render's peak is ${offline}`);

  // An edit while playing: the new piece goes on from the same time, not from the start.
  await page.waitForFunction(() => window.quarvPlayer.position() > 1, { timeout: 30000 });
  const before = await page.evaluate(() => window.quarvPlayer.position());
  await page.$eval('#angle', (input) => { input.value = '30'; input.dispatchEvent(new Event('input')); });
  await page.waitForFunction(() => window.quarvPlayer.loaded?.job.rules.includes('30'));
  const position = await page.evaluate(() => window.quarvPlayer.position());
  assert.ok(position >= before, `playback went on from ${position} s, not from ${before} s`);
  await page.close();
});

test('a broken edit shows its message at its line and keeps the last piece', async () => {
  const page = await openPage('?example=plant.ls&s=1');
  const drawn = await drawing(page);
  const midi = await pieceMidi(page);
  const good = await page.$eval('#rules', (a) => a.value);
  const cases = [
    // [a change of the rule file, the message, the line marked]
    [good.replace('22.5        # basic angle', '1e99999'), 'plant.ls line 6: number out of range: 1e99999', '6'],
    [good.replace('F           # axiom', ']F'), 'Interpret failed: Pop from empty stack', null],
  ];
  for (const [text, message, line] of cases) {
    await setText(page, 'rules', text);
    assert.equal(await status(page), `plant.ls: ${message}`);
    assert.equal(await page.$eval('#errors', (e) => e.textContent), message);
    const marked = await page.$$eval('#rules-editor .gutter .bad', (spans) => spans.map((s) => s.textContent));
    assert.deepEqual(marked, line ? [line] : []);
    assert.equal(await drawing(page), drawn, 'the last drawing stays');
    assert.ok((await pieceMidi(page)).equals(midi), 'the last piece stays');
  }
  await setText(page, 'rules', good);
  assert.equal(await page.$$eval('#rules-editor .gutter .bad', (s) => s.length), 0);
  await page.close();
});

test('a production too large for the page says so and the page goes on', async () => {
  const page = await openPage('?example=plant.ls&s=1');
  const drawn = await drawing(page);
  await page.$eval('#depth', (input) => { input.value = '14'; input.dispatchEvent(new Event('input')); });
  await page.waitForFunction(() => document.body.dataset.state === 'failed', { timeout: 30000 });
  assert.equal(await status(page), 'plant.ls: production failed: Ran out of string space');
  assert.equal(await drawing(page), drawn);
  // Still answering: a good edit draws again.
  await page.$eval('#depth', (input) => { input.value = '3'; input.dispatchEvent(new Event('input')); });
  await page.waitForFunction(() => document.body.dataset.state === 'drawn', { timeout: 30000 });
  assert.notEqual(await drawing(page), drawn);
  await page.close();
});

test('a map file\'s tuning file, added to the page, is found beside it', async () => {
  const page = await openPage('?example=plant.ls&s=1');
  const map = 'tuning=19-edo.scl\n';
  await setText(page, 'map', map);
  assert.match(await status(page), /19-edo\.scl/, 'a missing tuning file is named');
  const done = await page.evaluate(() => window.quarvPage.renders);
  const input = await page.$('#open-tuning');
  await input.uploadFile(path.join(SOURCE, 'examples', '19-edo.scl'));
  await waitForRenders(page, done + 1);
  const files = { 'plant.ls': null, 'plant.ini': map, '19-edo.scl': null };
  const args = ['-s', '1', '-m', 'plant.ini', 'plant.ls'];
  assert.equal(await status(page), await watchLine(files, args));
  assert.equal(await page.$eval('#tuning-names', (e) => e.textContent), 'tuning files: 19-edo.scl');
  const native = nativeRender(files, ['-q', '-o', 'native.mid', ...args]);
  assert.ok((await pieceMidi(page)).equals(fs.readFileSync(path.join(native, 'native.mid'))),
    'the MIDI file is quarv-render\'s, tuning and all');
  // Removed again, the map file cannot find it.
  await page.click('#remove-tuning');
  await waitForRenders(page, done + 2);
  assert.match(await status(page), /19-edo\.scl/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a share link restores the same piece', async () => {
  const page = await openPage('?example=stochastic.qv&s=1');
  // Edits in a row: only the last one's piece is kept.
  for (const seed of ['5', '6', '7']) {
    await page.$eval('#seed', (input, s) => { input.value = s; input.dispatchEvent(new Event('input')); }, seed);
  }
  await page.$eval('#angle', (input) => { input.value = '33'; input.dispatchEvent(new Event('input')); });
  await page.waitForFunction(() => window.quarvPage.piece.job.seed === 7 &&
    window.quarvPage.piece.job.rules.split('\n').some((l) => l.trim().startsWith('33')));
  const text = await page.$eval('#rules', (a) => a.value);
  const link = await page.$eval('#share', (b) => b.dataset.link);
  assert.match(link, /#r=[A-Za-z0-9_-]+&m=[A-Za-z0-9_-]+&s=7$/);
  const shown = await status(page);
  const midi = await pieceMidi(page);

  const other = await openPage(link.slice(address.length));
  assert.equal(await other.$eval('#rules', (a) => a.value), text);
  assert.equal(await other.$eval('#seed', (s) => s.value), '7');
  assert.equal((await status(other)).replace(/^shared\.ls/, 'stochastic.qv'), shown);
  // The file's title names the rule file, so the same piece under another name:
  const native = nativeRender({ 'shared.ls': text, 'shared.ini': fs.readFileSync(path.join(SOURCE, 'examples', 'stochastic.ini'), 'utf8') },
    ['-q', '-s', '7', '-m', 'shared.ini', '-o', 'native.mid', 'shared.ls']);
  assert.ok((await pieceMidi(other)).equals(fs.readFileSync(path.join(native, 'native.mid'))));
  assert.ok(midi.length > 0);
  await other.close();
  await page.close();
});

test('a render still running gives way to a newer edit', async () => {
  const page = await openPage('?example=plant.ls&s=1');
  const done = await page.evaluate(() => window.quarvPage.renders);
  const setDepth = (d) => page.$eval('#depth', (input, v) => {
    input.value = v;
    input.dispatchEvent(new Event('input'));
  }, d);
  // Two million notes: a second or so in the worker, stopped half-way.
  await setDepth('9');
  await page.waitForFunction(() => /^9 /m.test(window.quarvPage.renderer.running?.job.rules ?? ''));
  await setDepth('3');
  await page.waitForFunction(() => /^3 /m.test(window.quarvPage.piece.job.rules), { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.quarvPage.renders), done + 1,
    'the render of depth 9 never finished');
  // The page is cross-origin isolated: the worker stopped its render and lives on.
  assert.ok(await page.evaluate(() => crossOriginIsolated));
  assert.equal(await page.evaluate(() => window.quarvPage.renderer.spawned), 1);
  const replaced = await page.evaluate(() => window.quarvPage.renderer.replaced);
  assert.match(replaced.messages, /^(production|Interpret) aborted\b/m);
  assert.match(await status(page), /^plant\.ls: seed 1, 125 notes, /);
  await page.close();
});

test('the variations grid shows each seed\'s note count and a click makes it current', async () => {
  const page = await openPage('?example=stochastic.qv&s=1');
  await page.$eval('#variation-count', (input) => { input.value = '3'; });
  await page.click('#variations-go');
  await page.waitForFunction(() => document.body.dataset.variations === 'done', { timeout: 30000 });
  const captions = await page.$$eval('#variations figcaption', (c) => c.map((e) => e.textContent));
  assert.equal(captions.length, 3);
  for (const [i, caption] of captions.entries()) {
    const line = await watchLine({ 'stochastic.qv': null, 'stochastic.ini': null },
      ['-s', String(1 + i), '-m', 'stochastic.ini', 'stochastic.qv']);
    const notes = /seed \d+, ([\d,]+) notes/.exec(line)[1];
    assert.equal(caption, `seed ${1 + i}: ${notes} notes`);
  }
  await page.click('#variations figure:nth-child(3)');
  await page.waitForFunction(() => window.quarvPage.piece.job.seed === 3);
  assert.match(await status(page), /^stochastic\.qv: seed 3, /);
  await page.close();
});

test('keystroke to drawing (figure for the notes, not a check)', async () => {
  const page = await openPage('?example=plant.ls&s=1');
  await page.focus('#rules');
  await page.keyboard.press('End');
  const times = [];
  for (const key of ['+', 'F', 'Backspace', 'Backspace']) {
    const done = await page.evaluate(() => window.quarvPage.renders);
    await page.keyboard.press(key);
    await waitForRenders(page, done + 1);
    times.push(await page.evaluate(() => window.quarvPage.lastDelay));
  }
  console.log(`# keystroke to drawing: ${times.map((t) => t.toFixed(0)).join(', ')} ms`);
  await page.close();
});
