#!/usr/bin/env python3
"""A small site on 127.0.0.1 for the scale-out test and bench: it prints "port N" once it listens.

  /page?n=K   a page with "Hello <b>World K</b> and" (a batch script's extract finds "World K")
  /s?q=TOPIC  a result page of two snippets for the topic, one of them shared by every topic
Every answer waits --delay-ms first, as a real site takes its time.
"""
import argparse
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--delay-ms", type=float, default=0)
    delay = parser.parse_args().delay_ms / 1000

    class Handler(BaseHTTPRequestHandler):
        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            query = urllib.parse.parse_qs(url.query)
            if url.path == "/page":
                n = query.get("n", ["?"])[0]
                body = f"<html><body><p>Hello <b>World {n}</b> and more</p></body></html>"
            elif url.path == "/s":
                topic = query.get("q", [""])[0].strip('"')
                body = ("<html><body><p>Results</p><p>" + "." * 120 + "</p><ol>"
                        f"<li>All about {topic}!</li><li>Shared item!</li></ol></body></html>")
            else:
                self.send_error(404)
                return
            time.sleep(delay)
            data = body.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def log_message(self, *args):
            pass

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(f"port {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
