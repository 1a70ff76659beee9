// Runs quarv-render's command line in a module made by createQuarv: the arguments are
// copied into its memory as a C argv, and the exit status comes back. The page's worker
// loads it with importScripts, the node test runner reads and runs its text.
function callQuarvRun(quarv, args) {
  const argv = ['quarv-render', ...args];
  const pointers = argv.map((a) => {
    const n = quarv.lengthBytesUTF8(a) + 1;
    const p = quarv._malloc(n);
    quarv.stringToUTF8(a, p, n);
    return p;
  });
  const table = quarv._malloc(4 * pointers.length);
  pointers.forEach((p, i) => { quarv.HEAP32[(table >> 2) + i] = p; });
  const status = quarv._quarv_run(argv.length, table);
  pointers.forEach((p) => quarv._free(p));
  quarv._free(table);
  return status;
}
