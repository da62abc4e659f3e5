"""The batch bench's reference: Python's mechanize runs the steps of a batch script's site
lines: open the site, fill the form holding REGFORM from a form values file (name,value lines;
"#CHECK#" ticks the box of that name), submit it and read the answer, for N sites.
   batch_mechanize.py BASE_URL N VALUES_FILE  ->  prints the seconds taken
"""
import sys
import time

import mechanize

base, n, values_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
br = mechanize.Browser()
br.set_handle_robots(False)
start = time.perf_counter()
for i in range(n):
    br.open("%s/signup?site=%d" % (base, i))
    br.select_form(predicate=lambda f: f.attrs.get("id") == "regform")
    with open(values_file, encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, comma, value = line.partition(",")
            if not comma or not name:
                continue
            try:
                control = br.form.find_control(name)
            except mechanize.ControlNotFoundError:
                continue
            if value == "#CHECK#":
                control.items[0].selected = True
            elif control.type not in ("submit", "hidden"):
                br[name] = [value] if control.type == "select" else value
    answer = br.submit().read().decode("utf-8")
    if "Welcome, <b>site" not in answer:
        sys.exit("wrong answer: " + answer[:200])
print("%.6f" % (time.perf_counter() - start))
