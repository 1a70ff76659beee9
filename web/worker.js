// The chain in a worker: the page posts the module it compiled once and then one job
// at a time; a newer edit does not wait for an older render, the page ends this worker
// and starts another. Each job runs quarv-render's command line on files in the
// module's memory, and the answer carries everything the page shows and downloads.
/* global createQuarv, callQuarvRun */
importScripts('quarv.js', 'call_run.js');

let quarv = null;
let newest = null;  // Int32Array on memory shared with the page: the newest job's id
let current = 0;    // the id of the job running

function clearFolder() {
  for (const name of quarv.FS.readdir('/w')) {
    if (name !== '.' && name !== '..') quarv.FS.unlink(`/w/${name}`);
  }
}

function readIfThere(name, encoding) {
  try {
    return quarv.FS.readFile(`/w/${name}`, encoding ? { encoding } : {});
  } catch (e) {
    return null;
  }
}

// job: {id, rulesName, rules, mapName, map (null: none), files: [{name, data}] (the
// tuning files the map file may name, written beside it), seed, plane, maxKb, svg}
function render(job) {
  clearFolder();
  quarv.FS.writeFile(`/w/${job.rulesName}`, job.rules);
  const args = ['-q', '-s', String(job.seed), '-S', String(job.maxKb), '-o', 'out.mid',
    '--picture', 'out.svg', '--plane', job.plane];
  if (job.map !== null) {
    quarv.FS.writeFile(`/w/${job.mapName}`, job.map);
    args.push('-m', job.mapName);
  }
  for (const file of job.files ?? []) quarv.FS.writeFile(`/w/${file.name}`, file.data);
  args.push(job.rulesName);
  const started = performance.now();
  const status = callQuarvRun(quarv, args);
  const seconds = (performance.now() - started) / 1000;
  const count = quarv._quarv_line_count();
  const lines = new Int32Array(quarv.HEAP32.buffer, quarv._quarv_lines(), count * 5).slice();
  const box = Array.from(new Int32Array(quarv.HEAP32.buffer, quarv._quarv_box(), 4));
  const midi = readIfThere('out.mid');
  return {
    id: job.id,
    status,
    seconds,
    statusLine: quarv.UTF8ToString(quarv._quarv_status_line()),
    messages: quarv.UTF8ToString(quarv._quarv_messages()),
    seed: quarv._quarv_seed(),
    notes: quarv._quarv_notes(),
    lines,
    box,
    midi,
    svg: job.svg ? readIfThere('out.svg', 'utf8') : null,
  };
}

self.onmessage = async (event) => {
  const message = event.data;
  if (message.module) {
    quarv = await createQuarv({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(message.module, imports).then((instance) => receive(instance));
        return {};
      },
      print: () => {},
      printErr: () => {},
    });
    if (message.newest) {
      newest = message.newest;
      quarv.newerEditWaiting = () => Atomics.load(newest, 0) > current;
    }
    quarv.FS.mkdir('/w');
    quarv.FS.chdir('/w');
    const palette = quarv.UTF8ToString(quarv._quarv_palette());
    self.postMessage({
      ready: true,
      palette: Array.from({ length: 256 }, (_, i) => palette.substr(7 * i, 7)),
      canvasColour: quarv._quarv_canvas_colour(),
    });
    return;
  }
  // A job that a newer one replaced before it began is not run.
  if (newest && Atomics.load(newest, 0) > message.id) {
    self.postMessage({ id: message.id, stopped: true });
    return;
  }
  current = message.id;
  let answer;
  try {
    answer = render(message);
    if (newest && Atomics.load(newest, 0) > message.id) answer.stopped = true;
  } catch (e) {
    // The chain ended the program (a fatal error): the page starts a fresh worker.
    let said = '';
    try { said = quarv.UTF8ToString(quarv._quarv_messages()).trim(); } catch (ignored) { /* gone */ }
    answer = { id: message.id, status: -1, failed: said || String(e && e.message ? e.message : e) };
  }
  const transfer = [answer.lines?.buffer, answer.midi?.buffer].filter(Boolean);
  self.postMessage(answer, transfer);
};
