// The page: two editors and the tuning files beside them, the chain in a worker, the drawing, the piano roll, playback,
// downloads, variations and share links. Every edit renders again after a short pause;
// a render that fails leaves the last good piece on the screen and in the player.
import { parseMidi } from './midi_notes.js';
import { packText, unpackText } from './share.js';

const PAUSE_MS = 60;             // after the last keystroke
const PAGE_LIMIT_KB = 16384;     // the page's maximum production size (-S)
const RENDER_LIMIT_S = 20;       // a render still running after this is stopped
const $ = (id) => document.getElementById(id);

const page = {
  rulesName: 'untitled.ls',
  mapName: 'untitled.ini',
  tuningFiles: new Map(),  // name -> bytes: the .scl and .kbm files a map file may name
  piece: null,       // the last good render
  palette: [],
  canvasColour: 15,
  view: { scale: 1, x: 0, y: 0, fitted: false },
  renders: 0,        // finished renders, for the tests
  keyTime: 0,        // when the last edit happened
  lastDelay: null,   // ms from the last edit to its drawing
};
window.quarvPage = page;

// ---- the worker -------------------------------------------------------------------

// Where the page is cross-origin isolated, a newer job tells the worker through shared
// memory and the worker stops its render at once and lives on; elsewhere the worker is
// ended and a fresh one started.
class Renderer {
  constructor(module) {
    this.module = module;
    this.running = null;  // {job, resolve, timer}
    this.newest = globalThis.crossOriginIsolated
      ? new Int32Array(new SharedArrayBuffer(4)) : null;
    this.spawned = 0;
    this.spawn();
  }

  spawn() {
    this.spawned++;
    this.worker = new Worker('worker.js');
    this.ready = new Promise((resolve) => {
      this.worker.onmessage = (event) => {
        if (event.data.ready) {
          this.info = event.data;
          resolve(event.data);
          return;
        }
        this.finish(event.data);
      };
    });
    this.worker.postMessage({ module: this.module, newest: this.newest });
  }

  restart() {
    this.worker.terminate();
    this.spawn();
  }

  finish(answer) {
    const running = this.running;
    if (!running || running.job.id !== answer.id) {
      this.replaced = answer;  // the last answer of a replaced job (the tests read it)
      return;
    }
    clearTimeout(running.timer);
    this.running = null;
    // After a fatal error the module's state is gone: a fresh worker takes the next job.
    if (answer.failed) this.restart();
    running.resolve(answer);
  }

  // Stops what is running (its promise resolves as stopped) and runs job instead.
  async render(job) {
    if (this.newest) Atomics.store(this.newest, 0, job.id);
    if (this.running) {
      const old = this.running;
      this.running = null;
      clearTimeout(old.timer);
      if (!this.newest) this.restart();
      old.resolve({ id: old.job.id, stopped: true });
    }
    await this.ready;
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        if (this.running?.job !== job) return;
        this.running = null;
        this.restart();
        resolve({ id: job.id, status: -1,
          failed: `render stopped: still running after ${RENDER_LIMIT_S} s` });
      }, RENDER_LIMIT_S * 1000);
      this.running = { job, resolve, timer };
      this.worker.postMessage(job);
    });
  }
}

let renderer = null;         // the page's renders
let variationRenderer = null;
let jobId = 0;

function currentJob(extra = {}) {
  const map = $('map').value;
  return {
    id: ++jobId,
    rulesName: page.rulesName,
    rules: $('rules').value,
    mapName: page.mapName,
    map: map.trim() === '' ? null : map,
    files: [...page.tuningFiles].map(([name, data]) => ({ name, data })),
    seed: Number($('seed').value) >>> 0,
    plane: $('plane').value,
    maxKb: PAGE_LIMIT_KB,
    svg: true,
    ...extra,
  };
}

// ---- editors -------------------------------------------------------------------------

function numberGutter(textarea, bad = new Set()) {
  const gutter = textarea.parentElement.querySelector('.gutter');
  const count = textarea.value.split('\n').length;
  const rows = [];
  for (let i = 1; i <= count; i++) rows.push(bad.has(i) ? `<span class="bad">${i}</span>` : String(i));
  gutter.innerHTML = rows.join('\n') + '\n ';
  gutter.scrollTop = textarea.scrollTop;
}

function setupEditor(textarea) {
  textarea.addEventListener('scroll', () => {
    textarea.parentElement.querySelector('.gutter').scrollTop = textarea.scrollTop;
  });
  textarea.addEventListener('input', () => {
    numberGutter(textarea);
    edited();
  });
  textarea.addEventListener('keydown', (event) => {
    if (event.key === 'Tab') {
      event.preventDefault();
      textarea.setRangeText('    ', textarea.selectionStart, textarea.selectionEnd, 'end');
      textarea.dispatchEvent(new Event('input'));
    }
  });
}

// The rule file's number lines: depth, angle, thickness, as its reader finds them.
function numberLines(text) {
  const found = [];
  text.split('\n').forEach((line, i) => {
    const clean = line.split('#')[0].replace(/[ \t\r\v\f]/g, '');
    if (clean.startsWith('@')) found.stop = true;
    if (found.stop) return;
    if (/^([+\-.]?\d|[+\-]\.\d)/.test(clean)) found.push(i);
  });
  return found;
}

function controlsFromRules() {
  const text = $('rules').value;
  const lines = text.split('\n');
  const numbers = numberLines(text);
  const value = (n) => (numbers[n] === undefined ? '' : lines[numbers[n]].split('#')[0].trim());
  $('depth').value = value(0);
  $('angle').value = value(1);
}

// Depth and angle are the rule file's own lines: the file, its download and the share
// link always hold the piece as heard.
function ruleLineFromControl(n, value) {
  const textarea = $('rules');
  const lines = textarea.value.split('\n');
  const numbers = numberLines(textarea.value);
  if (numbers[n] === undefined || value === '') return;
  lines[numbers[n]] = lines[numbers[n]].replace(/^(\s*)[^#\s]+/, `$1${value}`);
  textarea.value = lines.join('\n');
  numberGutter(textarea);
  edited();
}

let pauseTimer = null;
function edited() {
  page.keyTime = performance.now();
  clearTimeout(pauseTimer);
  pauseTimer = setTimeout(renderNow, PAUSE_MS);
}

// ---- rendering -----------------------------------------------------------------------

// "plant.ls line 3: ..." or "line 3: ...": the line of the file the message is about.
function messageLines(messages, name) {
  const bad = new Set();
  for (const m of messages) {
    const match = /\bline (\d+)\b/.exec(m);
    if (match && (m.includes(name) || !/\.\w+ line/.test(m))) bad.add(Number(match[1]));
  }
  return bad;
}

async function renderNow() {
  const job = currentJob();
  const editTime = page.keyTime;
  const answer = await renderer.render(job);
  if (answer.stopped) return;
  page.renders++;
  if (answer.failed || answer.status !== 0) {
    showFailure(answer);
    return;
  }
  showPiece(answer, job);
  page.lastDelay = performance.now() - editTime;
  updateShareLink();
}

function showFailure(answer) {
  const messages = answer.failed ? [answer.failed]
    : answer.messages.split('\n').filter((m) => m.trim() !== '');
  const status = $('status');
  status.textContent = answer.failed ? `${page.rulesName}: ${answer.failed}` : answer.statusLine;
  status.classList.add('failed');
  $('errors').innerHTML = '';
  for (const m of messages) {
    const item = document.createElement('li');
    item.textContent = m;
    $('errors').append(item);
  }
  numberGutter($('rules'), messageLines(messages, page.rulesName));
  numberGutter($('map'), messageLines(messages.filter((m) => m.includes(page.mapName)), page.mapName));
  document.body.dataset.state = 'failed';
}

function showPiece(answer, job) {
  const piece = {
    ...answer,
    job,
    notes: parseMidi(answer.midi),
  };
  page.piece = piece;
  const status = $('status');
  status.textContent = answer.statusLine;
  status.classList.remove('failed');
  $('errors').innerHTML = '';
  numberGutter($('rules'));
  numberGutter($('map'));
  if (!page.view.fitted) fitView();
  drawPiece();
  drawRoll();
  player.follow(piece);
  document.body.dataset.state = 'drawn';
}

// ---- the drawing ---------------------------------------------------------------------

function fitView() {
  const canvas = $('drawing');
  const box = page.piece ? page.piece.box : [0, 0, 640, 480];
  const scale = Math.min(canvas.width / Math.max(1, box[2]), canvas.height / Math.max(1, box[3]));
  page.view = { scale, x: (canvas.width - box[2] * scale) / 2 - box[0] * scale,
    y: (canvas.height - box[3] * scale) / 2 - box[1] * scale, fitted: true };
}

// The moves as lines of the program's palette, runs of one colour in one path.
function strokeLines(context, lines, palette) {
  let colour = -1;
  context.beginPath();
  for (let i = 0; i < lines.length; i += 5) {
    if (lines[i + 4] !== colour) {
      context.stroke();
      colour = lines[i + 4];
      context.strokeStyle = palette[colour & 0xff];
      context.beginPath();
    }
    context.moveTo(lines[i] + 0.5, lines[i + 1] + 0.5);
    context.lineTo(lines[i + 2] + 0.5, lines[i + 3] + 0.5);
  }
  context.stroke();
}

function drawPiece() {
  const canvas = $('drawing');
  const context = canvas.getContext('2d');
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  const piece = page.piece;
  if (!piece) return;
  const v = page.view;
  context.setTransform(v.scale, 0, 0, v.scale, v.x, v.y);
  const [bx, by, bw, bh] = piece.box;
  context.fillStyle = page.palette[page.canvasColour];
  context.fillRect(bx, by, bw, bh);
  context.lineWidth = 1 / Math.min(v.scale, 1);
  context.lineCap = 'square';
  strokeLines(context, piece.lines, page.palette);
}

function setupDrawing() {
  const canvas = $('drawing');
  const toCanvas = (event) => {
    const r = canvas.getBoundingClientRect();
    return [(event.clientX - r.left) * canvas.width / r.width,
      (event.clientY - r.top) * canvas.height / r.height];
  };
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    const [cx, cy] = toCanvas(event);
    const factor = Math.exp(-event.deltaY * 0.0015);
    const v = page.view;
    v.x = cx - (cx - v.x) * factor;
    v.y = cy - (cy - v.y) * factor;
    v.scale *= factor;
    drawPiece();
  }, { passive: false });
  let drag = null;
  canvas.addEventListener('pointerdown', (event) => {
    drag = { at: toCanvas(event), x: page.view.x, y: page.view.y };
    canvas.setPointerCapture(event.pointerId);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!drag) return;
    const [cx, cy] = toCanvas(event);
    page.view.x = drag.x + cx - drag.at[0];
    page.view.y = drag.y + cy - drag.at[1];
    drawPiece();
  });
  canvas.addEventListener('pointerup', () => { drag = null; });
  canvas.addEventListener('dblclick', () => { fitView(); drawPiece(); });
  $('fit').addEventListener('click', () => { fitView(); drawPiece(); });
}

// ---- the piano roll ------------------------------------------------------------------

const CHANNEL_COLOURS = ['#e6194b', '#3cb44b', '#ffe119', '#4363d8', '#f58231', '#911eb4',
  '#46f0f0', '#f032e6', '#bcf60c', '#fabebe', '#008080', '#e6beff', '#9a6324', '#fffac8',
  '#800000', '#aaffc3'];

function drawRoll() {
  const canvas = $('roll');
  const context = canvas.getContext('2d');
  context.fillStyle = '#101214';
  context.fillRect(0, 0, canvas.width, canvas.height);
  const piece = page.piece;
  if (!piece) return;
  const { notes, duration } = piece.notes;
  if (notes.length === 0) return;
  let low = 127, high = 0;
  for (const n of notes) { low = Math.min(low, n.key); high = Math.max(high, n.key); }
  const keys = high - low + 1;
  const h = canvas.height / keys;
  const w = canvas.width / Math.max(duration, 0.001);
  for (const n of notes) {
    context.fillStyle = CHANNEL_COLOURS[n.channel];
    context.fillRect(n.start * w, canvas.height - (n.key - low + 1) * h,
      Math.max(1, (n.end - n.start) * w), Math.max(1, h - (h > 3 ? 1 : 0)));
  }
  const t = player.position();
  if (t !== null) {
    context.fillStyle = '#fff';
    context.fillRect(Math.min(canvas.width - 2, t * w), 0, 2, canvas.height);
  }
}

// ---- playback ------------------------------------------------------------------------

const player = {
  synth: null,
  sequencer: null,
  context: null,
  analyser: null,
  loading: null,
  playing: false,
  piece: null,       // the piece given to the sequencer
  loaded: null,      // the piece playing, once the sequencer has it

  async load() {
    if (this.loading) return this.loading;
    this.loading = (async () => {
      const { WorkletSynthesizer, Sequencer } = await import('./vendor/synth.js');
      const { soundFont } = await import('./wav.js');
      const context = new AudioContext();
      await context.audioWorklet.addModule('vendor/spessasynth_processor.min.js');
      const font = await soundFont();
      const synth = new WorkletSynthesizer(context);
      await synth.soundBankManager.addSoundBank(font.slice(0), 'main');
      await synth.isReady;
      this.analyser = context.createAnalyser();
      this.analyser.fftSize = 2048;
      synth.connect(this.analyser);
      this.analyser.connect(context.destination);
      this.context = context;
      this.synth = synth;
      this.sequencer = new Sequencer(synth, { skipToFirstNoteOn: false });
      this.sequencer.loopCount = 0;
    })();
    return this.loading;
  },

  // The sequencer loads a song list in the audio thread: the time is set once the song
  // is there (set before, the load would start it from 0 again).
  start(piece, time) {
    this.piece = piece;
    this.sequencer.loadNewSongList([{ binary: piece.midi.slice().buffer, fileName: 'piece.mid' }]);
    this.sequencer.eventHandler.addEvent('songChange', 'quarv-follow', () => {
      this.sequencer.eventHandler.removeEvent('songChange', 'quarv-follow');
      this.sequencer.currentTime = Math.min(time, piece.notes.duration);
      this.sequencer.play();
      this.loaded = piece;
    });
  },

  async play() {
    await this.load();
    await this.context.resume();
    if (!page.piece) return;
    this.start(page.piece, 0);
    this.playing = true;
    $('play').textContent = 'Stop';
    animateRoll();
  },

  stop() {
    if (this.sequencer) this.sequencer.pause();
    if (this.synth) this.synth.stopAll(true);
    this.playing = false;
    $('play').textContent = 'Play';
    drawRoll();
  },

  // A new piece while playing goes on from the same time in the piece.
  follow(piece) {
    if (!this.playing || piece === this.piece) return;
    this.start(piece, this.sequencer.currentTime);
  },

  position() {
    return this.playing && this.sequencer ? this.sequencer.currentTime : null;
  },

  // The loudest sample the analyser sees now, 0..1.
  level() {
    if (!this.analyser) return 0;
    const data = new Float32Array(this.analyser.fftSize);
    this.analyser.getFloatTimeDomainData(data);
    let peak = 0;
    for (const x of data) peak = Math.max(peak, Math.abs(x));
    return peak;
  },
};
window.quarvPlayer = player;

function animateRoll() {
  if (!player.playing) return;
  drawRoll();
  requestAnimationFrame(animateRoll);
}

// ---- downloads -----------------------------------------------------------------------

function baseName() {
  return page.rulesName.replace(/\.[^.]*$/, '');
}

function download(name, data, type) {
  const url = URL.createObjectURL(new Blob([data], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

async function saveWav() {
  if (!page.piece) return;
  $('status').textContent = `${page.rulesName}: rendering the WAV file…`;
  const { renderWav } = await import('./wav.js');
  const wav = await renderWav(page.piece.midi, page.piece.notes.duration);
  download(`${baseName()}.wav`, wav, 'audio/wav');
  $('status').textContent = page.piece.statusLine;
}

// ---- variations ----------------------------------------------------------------------

async function makeVariations() {
  const count = Math.max(1, Math.min(32, Number($('variation-count').value) || 8));
  const first = Number($('seed').value) >>> 0;
  const grid = $('variations');
  grid.innerHTML = '';
  if (!variationRenderer) variationRenderer = new Renderer(renderer.module);
  const base = currentJob({ svg: false });
  for (let i = 0; i < count; i++) {
    const seed = (first + i) >>> 0;
    const figure = document.createElement('figure');
    figure.dataset.seed = String(seed);
    const canvas = document.createElement('canvas');
    canvas.width = 160;
    canvas.height = 120;
    const caption = document.createElement('figcaption');
    caption.textContent = `seed ${seed}: …`;
    figure.append(canvas, caption);
    grid.append(figure);
    figure.addEventListener('click', async () => {
      for (const f of grid.children) f.classList.toggle('current', f === figure);
      $('seed').value = String(seed);
      await renderNow();
      player.play();
    });
  }
  for (const figure of grid.children) {
    const answer = await variationRenderer.render({ ...base, id: ++jobId, seed: Number(figure.dataset.seed) });
    if (answer.stopped) return;
    const caption = figure.querySelector('figcaption');
    if (answer.failed || answer.status !== 0) {
      caption.textContent = `seed ${figure.dataset.seed}: failed`;
      continue;
    }
    caption.textContent = `seed ${figure.dataset.seed}: ${answer.notes.toLocaleString('en-US')} notes`;
    const canvas = figure.querySelector('canvas');
    const context = canvas.getContext('2d');
    const [bx, by, bw, bh] = answer.box;
    const scale = Math.min(canvas.width / Math.max(1, bw), canvas.height / Math.max(1, bh));
    context.setTransform(scale, 0, 0, scale, (canvas.width - bw * scale) / 2 - bx * scale,
      (canvas.height - bh * scale) / 2 - by * scale);
    context.fillStyle = page.palette[page.canvasColour];
    context.fillRect(bx, by, bw, bh);
    context.lineWidth = 1 / scale;
    strokeLines(context, answer.lines, page.palette);
  }
  document.body.dataset.variations = 'done';
}

// ---- share links and examples --------------------------------------------------------

async function shareLink() {
  let hash = `#r=${await packText($('rules').value)}`;
  if ($('map').value.trim() !== '') hash += `&m=${await packText($('map').value)}`;
  hash += `&s=${Number($('seed').value) >>> 0}`;
  return `${location.origin}${location.pathname}${hash}`;
}

async function updateShareLink() {
  $('share').dataset.link = await shareLink();
}

async function loadExample(name) {
  const rules = await (await fetch(`examples/${encodeURIComponent(name)}`)).text();
  const mapName = name.replace(/\.[^.]*$/, '.ini');
  let map = '';
  if (page.examples.includes(mapName)) map = await (await fetch(`examples/${mapName}`)).text();
  setFiles(name, rules, mapName, map);
  $('example').value = name;
}

function setFiles(rulesName, rules, mapName, map) {
  page.rulesName = rulesName;
  page.mapName = mapName;
  $('rules').value = rules;
  $('map').value = map;
  $('rules-name').textContent = rulesName;
  $('map-name').textContent = map === '' ? 'map file (empty: the default maps)' : mapName;
  page.view.fitted = false;
  numberGutter($('rules'));
  numberGutter($('map'));
  controlsFromRules();
}

async function openFromAddress() {
  const query = new URLSearchParams(location.search);
  const hash = new URLSearchParams(location.hash.slice(1));
  const seed = hash.get('s') ?? query.get('s');
  if (seed !== null) $('seed').value = String(Number(seed) >>> 0);
  if (hash.has('r')) {
    const rules = await unpackText(hash.get('r'));
    const map = hash.has('m') ? await unpackText(hash.get('m')) : '';
    setFiles('shared.ls', rules, 'shared.ini', map);
    return;
  }
  const example = query.get('example');
  await loadExample(example && page.examples.includes(example) ? example : 'plant.ls');
}

// A map file's tuning= and keyboardmap= lines name files beside it: the worker writes
// these there. Only plain names of .scl and .kbm files are taken, so that none can stand
// for the rule file, the map file or an output.
const TUNING_FILE = /^[^/]+\.(scl|kbm)$/i;

async function addTuningFiles(input) {
  for (const file of input.files) {
    if (TUNING_FILE.test(file.name)) page.tuningFiles.set(file.name, new Uint8Array(await file.arrayBuffer()));
  }
  input.value = '';
  showTuningFiles();
  edited();
}

function showTuningFiles() {
  const names = [...page.tuningFiles.keys()].sort();
  $('tuning-names').textContent = `tuning files: ${names.length ? names.join(', ') : 'none'}`;
  $('remove-tuning').hidden = names.length === 0;
}

async function readFile(input, then) {
  const file = input.files[0];
  if (!file) return;
  then(file.name, await file.text());
  input.value = '';
}

// ---- start ---------------------------------------------------------------------------

async function start() {
  const [module, examples] = await Promise.all([
    WebAssembly.compileStreaming(fetch('quarv.wasm')),
    fetch('examples/index.json').then((r) => r.json()),
  ]);
  page.examples = examples;
  for (const name of examples.filter((n) => !/\.(ini|scl|kbm)$/.test(n))) {
    const option = document.createElement('option');
    option.textContent = name;
    $('example').append(option);
  }
  renderer = new Renderer(module);
  page.renderer = renderer;
  const info = await renderer.ready;
  page.palette = info.palette;
  page.canvasColour = info.canvasColour;

  setupEditor($('rules'));
  setupEditor($('map'));
  setupDrawing();
  $('example').addEventListener('change', async () => {
    await loadExample($('example').value);
    history.replaceState(null, '', `?example=${encodeURIComponent($('example').value)}`);
    edited();
  });
  $('depth').addEventListener('input', () => ruleLineFromControl(0, $('depth').value));
  $('angle').addEventListener('input', () => ruleLineFromControl(1, $('angle').value));
  $('rules').addEventListener('input', controlsFromRules);
  $('seed').addEventListener('input', edited);
  $('plane').addEventListener('change', () => { page.view.fitted = false; edited(); });
  $('play').addEventListener('click', () => (player.playing ? player.stop() : player.play()));
  $('share').addEventListener('click', async () => {
    const link = await shareLink();
    history.replaceState(null, '', link);
    try { await navigator.clipboard.writeText(link); } catch (e) { /* the address bar has it */ }
    $('status').textContent = `${page.piece ? page.piece.statusLine : page.rulesName} (link copied)`;
  });
  $('save-midi').addEventListener('click', () => page.piece &&
    download(`${baseName()}.mid`, page.piece.midi, 'audio/midi'));
  $('save-svg').addEventListener('click', () => page.piece &&
    download(`${baseName()}.svg`, page.piece.svg, 'image/svg+xml'));
  $('save-rules').addEventListener('click', () => download(page.rulesName, $('rules').value, 'text/plain'));
  $('save-map').addEventListener('click', () => download(page.mapName, $('map').value, 'text/plain'));
  $('save-wav').addEventListener('click', saveWav);
  $('variations-go').addEventListener('click', makeVariations);
  $('open-rules').addEventListener('change', () => readFile($('open-rules'), (name, text) => {
    setFiles(name, text, page.mapName, $('map').value);
    edited();
  }));
  $('open-map').addEventListener('change', () => readFile($('open-map'), (name, text) => {
    setFiles(page.rulesName, $('rules').value, name, text);
    edited();
  }));
  $('open-tuning').addEventListener('change', () => addTuningFiles($('open-tuning')));
  $('remove-tuning').addEventListener('click', () => {
    page.tuningFiles.clear();
    showTuningFiles();
    edited();
  });
  window.addEventListener('hashchange', async () => { await openFromAddress(); edited(); });

  await openFromAddress();
  await renderNow();
  page.firstDrawing = performance.now();
}

start();
