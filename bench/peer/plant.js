// The production bench's plant in the npm package: X=F+[[X]-X]-F[-FX]+X, F=FF, rewritten
// DEPTH times (argument 1, default 10); prints the length of the result.
const LSystem = require('lindenmayer');
const depth = Number(process.argv[2] || 10);
const system = new LSystem({axiom: 'X', productions: {X: 'F+[[X]-X]-F[-FX]+X', F: 'FF'}});
console.log(system.iterate(depth).length);
