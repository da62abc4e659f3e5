"""Prints variants of spin text: every {a|b|c} group becomes one of its choices.

    python3 spin_variants.py [COUNT] [SEED]

With a seed the same variants come every time.
"""
import sys

import zelkit

count = int(sys.argv[1]) if len(sys.argv) > 1 else 3
seed = int(sys.argv[2]) if len(sys.argv) > 2 else None
for variant in zelkit.spin("{Hello|Hi|Good morning}, {world|everyone}!", count, seed=seed):
    print(variant)
