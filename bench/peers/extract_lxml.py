#!/usr/bin/python3
# The extraction peer with lxml: parses PAGE (written by
# `bench_extract --write-page=MB:PAGE`) and takes the text of every item of
# <ul class="results">, again and again for SECONDS, checking that ITEMS items
# came out. Prints the rate in MB/s (10^6 bytes of page a second).
#   extract_lxml.py PAGE ITEMS [SECONDS]
import sys
import time

from lxml import html


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: extract_lxml.py PAGE ITEMS [SECONDS]")
    with open(sys.argv[1], "rb") as f:
        page = f.read()
    items = int(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) == 4 else 2.0
    runs = 0
    start = time.perf_counter()
    while True:
        doc = html.fromstring(page)
        found = [li.text_content() for li in doc.xpath('//ul[@class="results"]/li')]
        if len(found) != items:
            sys.exit(f"extract_lxml.py: {len(found)} items, not {items}")
        runs += 1
        elapsed = time.perf_counter() - start
        if elapsed >= seconds and runs >= 2:
            break
    print(f"{len(page) * runs / elapsed / 1e6:.1f}")


main()
