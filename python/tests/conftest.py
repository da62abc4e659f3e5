"""Fixtures of the Python package's suite: a web site and an FTP server on 127.0.0.1."""
import os
import pathlib
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import pytest

EXAMPLES = pathlib.Path(os.environ.get("ZELKIT_EXAMPLES", pathlib.Path(__file__).parents[2] / "examples"))


class Site:
    """Serves the example sign-up page, answers its form, and serves result pages."""

    def __init__(self, delay_ms=0):
        signup = (EXAMPLES / "batch" / "signup.html").read_bytes()
        delay = delay_ms / 1000
        site = self
        self.requests = 0

        class Handler(BaseHTTPRequestHandler):
            def _send(self, body, status=200):
                data = body.encode() if isinstance(body, str) else body
                self.send_response(status)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def do_GET(self):
                site.requests += 1
                if delay:
                    time.sleep(delay)
                url = urllib.parse.urlsplit(self.path)
                query = urllib.parse.parse_qs(url.query)
                if url.path == "/signup.html":
                    self._send(signup)
                elif url.path == "/links.html":
                    self._send('<html><body><a href="/a">A</a> <a href="b?x=1">B</a>'
                               '<a href="http://example.test/c">C</a></body></html>')
                elif url.path == "/search":
                    term = query.get("q", [""])[0].strip('"')
                    self._send(f"<html><body><ol><li>{term.capitalize()} are a classic choice "
                               "for people who like a bold look in every garden. More words"
                               "</li></ol></body></html>")
                elif url.path == "/s":
                    topic = query.get("q", [""])[0].strip('"')
                    self._send("<html><body><p>Results</p><p>" + "." * 120 + "</p><ol>"
                               f"<li>All about {topic}!</li><li>Shared item!</li></ol></body></html>")
                else:
                    self._send("<html><body>not here</body></html>", 404)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", 0))
                form = urllib.parse.parse_qs(self.rfile.read(length).decode())
                user = form.get("user", [""])[0]
                if form.get("terms", [""])[0] == "yes":
                    self._send(f"<html><body><p>Welcome, <b>{user}</b>!</p></body></html>")
                else:
                    self._send("<html><body><p>Sorry, <b>no</b>.</p></body></html>")

            def log_message(self, *args):
                pass

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


@pytest.fixture
def site():
    s = Site()
    yield s
    s.close()


@pytest.fixture
def engine_file(tmp_path, site):
    path = tmp_path / "site.engine"
    path.write_bytes(
        ("///BASICURL///%s/s?q=#KEYWORD#\r\n///PAGEMUSTCONTAIN///Results\r\n"
         "///INICIOAREA///<ol>\r\n///FINAREA///</ol>\r\n///INICIOREGLA///<li>\r\n"
         "///FINREGLA///</li>\r\n" % site.base).encode())
    return path


@pytest.fixture
def ftp_server(tmp_path):
    """pyftpdlib on 127.0.0.1 with one user whose home is a temporary folder."""
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer

    home = tmp_path / "ftp-home"
    home.mkdir()
    auth = DummyAuthorizer()
    auth.add_user("user", "secret", str(home), perm="elradfmwMT")
    handler = type("Handler", (FTPHandler,), {"authorizer": auth})
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.05}, daemon=True)
    thread.start()
    yield server.address[1], home
    server.close_all()
