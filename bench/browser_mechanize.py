"""The browser bench's reference: Python's mechanize opens the form page, fills five fields,
submits the form and reads the answer, N times against the given site.
   browser_mechanize.py BASE_URL N   ->  prints the seconds taken
"""
import sys
import time

import mechanize

base, n = sys.argv[1], int(sys.argv[2])
br = mechanize.Browser()
br.set_handle_robots(False)
start = time.perf_counter()
for i in range(n):
    br.open(base + "/form")
    br.select_form(nr=0)
    for k in range(5):
        br["f%d" % k] = "value %d-%d" % (i, k)
    answer = br.submit().read().decode("utf-8")
    if ("f4=value %d-4" % i) not in answer:
        sys.exit("wrong answer: " + answer[:200])
print("%.6f" % (time.perf_counter() - start))
