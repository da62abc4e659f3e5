// Spins a template with the npm packages node-spintax and cnc-spintax, for
// comparison with bench_spin. Run `npm install` in this folder first, then
//   node spin_peer.js [SECONDS]
// for both peers on bench/spin_template.txt (50 groups, 2.6 KB), or
//   node spin_peer.js --peer=node|cnc [--template=FILE] [--seconds=S]
// to print only the variants per second of one peer on one template (what
// bench/compare_spin_extract.sh reads). Each peer reads the template once and
// then makes variants, as a host calling Spin on one text does.
'use strict';

const fs = require('fs');
const path = require('path');

const options = {};
const positional = [];
for (const arg of process.argv.slice(2)) {
  const m = /^--([a-z]+)=(.*)$/.exec(arg);
  if (m) options[m[1]] = m[2];
  else positional.push(arg);
}
const templateFile = options.template || path.join(__dirname, '..', 'spin_template.txt');
const template = fs.readFileSync(templateFile, 'utf8').trim();
const seconds = Number(options.seconds || positional[0] || 2);
if (!(seconds > 0)) throw new Error(`not a number of seconds: ${options.seconds || positional[0]}`);

const peers = {
  node: () => {
    const Spinner = require('node-spintax');
    const prepared = new Spinner(template);
    return () => prepared.unspinRandom(1)[0];
  },
  cnc: () => {
    const { Spinner } = require('cnc-spintax');
    const prepared = new Spinner(template);
    return () => prepared.unspinRandom();
  },
};

// Variants per second: check a few variants, warm up the JIT, then count
// variants for the given time, reading the clock once per batch.
let sink = 0;  // keeps the variants in use
function rate(makeVariant) {
  for (let i = 0; i < 20; ++i) {
    const v = makeVariant();
    if (v.length === 0 || v.includes('{')) throw new Error('bad variant');
  }
  const warmEnd = process.hrtime.bigint() + BigInt(Math.round(Math.min(seconds / 4, 0.5) * 1e9));
  while (process.hrtime.bigint() < warmEnd) makeVariant();
  let count = 0;
  let batch = 1;
  const start = process.hrtime.bigint();
  const end = start + BigInt(Math.round(seconds * 1e9));
  let now = start;
  while (now < end) {
    const before = now;
    for (let i = 0; i < batch; ++i) sink += makeVariant().length;
    count += batch;
    now = process.hrtime.bigint();
    if (now - before < 5000000n) batch *= 2;  // batches of some milliseconds
  }
  if (sink === 0) throw new Error('no variant');
  return count / (Number(now - start) / 1e9);
}

if (options.peer) {
  if (!peers[options.peer]) throw new Error(`unknown peer ${options.peer}: node or cnc`);
  console.log(rate(peers[options.peer]()).toFixed(1));
} else {
  console.log(`node ${process.version}, node-spintax ${require('node-spintax/package.json').version}, ` +
              `cnc-spintax ${require('cnc-spintax/package.json').version}, template ${template.length} characters`);
  for (const name of Object.keys(peers)) {
    const perSecond = rate(peers[name]());
    console.log(`${(name + '-spintax prepared, 1 variant').padEnd(34)} ${(1e6 / perSecond).toFixed(1).padStart(8)} us` +
                `   variants/s=${(perSecond / 1000).toFixed(2)}k/s`);
  }
}
