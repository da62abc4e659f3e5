// Spins bench/spin_template.txt (50 groups, 2.6 KB) with the npm package
// node-spintax, for comparison with bench_spin. Run `npm install` in this
// folder first, then `node spin_peer.js [SECONDS]`.
'use strict';

const fs = require('fs');
const path = require('path');
const Spinner = require('node-spintax');

const template = fs.readFileSync(path.join(__dirname, '..', 'spin_template.txt'), 'utf8').trim();
const seconds = Number(process.argv[2] || 2);

function measure(name, makeVariant) {
  // warm up the JIT, then count variants for the given time
  for (let i = 0; i < 2000; ++i) makeVariant();
  let count = 0;
  const start = process.hrtime.bigint();
  const end = start + BigInt(Math.round(seconds * 1e9));
  let now = start;
  while (now < end) {
    for (let i = 0; i < 100; ++i) {
      const v = makeVariant();
      if (v.length === 0 || v.includes('{')) throw new Error('bad variant');
    }
    count += 100;
    now = process.hrtime.bigint();
  }
  const elapsed = Number(now - start) / 1e9;
  const perSecond = count / elapsed;
  console.log(`${name.padEnd(34)} ${(1e6 / perSecond).toFixed(1).padStart(8)} us` +
              `   variants/s=${(perSecond / 1000).toFixed(2)}k/s`);
}

console.log(`node ${process.version}, node-spintax ${require('node-spintax/package.json').version}, ` +
            `template ${template.length} characters`);
const prepared = new Spinner(template);
measure('node-spintax parse + 1 variant', () => new Spinner(template).unspinRandom(1)[0]);
measure('node-spintax prepared, 1 variant', () => prepared.unspinRandom(1)[0]);
