"""Fills in and submits the example sign-up form, first with a Browser, then as a batch script,
against a small site on 127.0.0.1 that this program starts itself.

    python3 sign_up.py
"""
import pathlib
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import zelkit

batch = pathlib.Path(__file__).resolve().parent.parent / "batch"


class Site(BaseHTTPRequestHandler):
    def answer(self, body):
        data = body if isinstance(body, bytes) else body.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.answer((batch / "signup.html").read_bytes())

    def do_POST(self):
        form = urllib.parse.parse_qs(self.rfile.read(int(self.headers["Content-Length"])).decode())
        user = form.get("user", ["?"])[0]
        self.answer(f"<html><body><p>Welcome, <b>{user}</b>!</p></body></html>")

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Site)
threading.Thread(target=server.serve_forever, daemon=True).start()
site = f"http://127.0.0.1:{server.server_address[1]}"

with zelkit.Browser("lite") as browser:
    browser.navigate(site + "/signup.html")
    browser.fill(1, "user", "ann")
    browser.click(1, "terms")
    browser.submit(1)
    print("browser:", "Welcome, <b>ann</b>!" in browser.source)

for record in zelkit.batch_events(batch / "signup.batch", batch, section="signup",
                                  param1=site, param2="demo", pause_scale=0.01):
    if record["event"] in ("Msg", "SiteFailed", "BatchComplete"):
        print("batch:", record["event"], record.get("text", record.get("reason", "")))
server.shutdown()
