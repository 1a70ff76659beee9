// Runs the WebAssembly chain on folders of the disk, as quarv-render runs in them:
//   node wasm_render.mjs build-web/quarv.js JOBS.json
// JOBS.json holds [{"dir": FOLDER, "args": [...]}, ...]. Each folder's files are copied
// into the module's memory, the arguments run there, and every file the run wrote is
// copied back; one module runs every job in turn, as the page's worker does. Prints one
// line a job, as JSON: the exit status, the status line, the messages, the milliseconds
// the run took and the moves it drew.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const [moduleFile, jobsFile] = process.argv.slice(2);
const createQuarv = require(path.resolve(moduleFile));
// The worker's classic script, read as the worker's importScripts reads it (the package's
// .js files are ES modules to node).
const callRunFile = new URL('../call_run.js', import.meta.url);
const { callQuarvRun } = new Function(`${fs.readFileSync(callRunFile, 'utf8')}\nreturn { callQuarvRun };`)();
// This loader would fetch the wasm file by its path: node is handed its bytes.
const wasmBinary = fs.readFileSync(path.join(path.dirname(path.resolve(moduleFile)), 'quarv.wasm'));
const quarv = await createQuarv({ wasmBinary, print: () => {}, printErr: () => {} });

const jobs = JSON.parse(fs.readFileSync(jobsFile, 'utf8'));
for (const [i, job] of jobs.entries()) {
  const home = `/job${i}`;
  quarv.FS.mkdir(home);
  const inputs = new Set(fs.readdirSync(job.dir));
  for (const name of inputs) quarv.FS.writeFile(`${home}/${name}`, fs.readFileSync(path.join(job.dir, name)));
  quarv.FS.chdir(home);
  const started = performance.now();
  const status = callQuarvRun(quarv, job.args);
  const ms = performance.now() - started;
  for (const name of quarv.FS.readdir(home)) {
    if (name === '.' || name === '..' || inputs.has(name)) continue;
    fs.writeFileSync(path.join(job.dir, name), quarv.FS.readFile(`${home}/${name}`));
    quarv.FS.unlink(`${home}/${name}`);
  }
  for (const name of inputs) quarv.FS.unlink(`${home}/${name}`);
  quarv.FS.chdir('/');
  quarv.FS.rmdir(home);
  const line = quarv.UTF8ToString(quarv._quarv_status_line());
  console.log(JSON.stringify({ status, line, ms, segments: quarv._quarv_line_count(),
    messages: quarv.UTF8ToString(quarv._quarv_messages()) }));
}
