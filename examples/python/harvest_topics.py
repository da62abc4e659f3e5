"""Harvests snippets for a few topics with an engine file, one Dask task a topic, against a
small result site on 127.0.0.1 that this program starts itself.

    python3 harvest_topics.py [WORKERS]

Without python3-distributed (Debian's Dask) the topics are harvested in this process.
"""
import pathlib
import sys
import tempfile
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import zelkit


class Results(BaseHTTPRequestHandler):
    def do_GET(self):
        topic = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)["q"][0].strip('"')
        body = ("<html><body><p>Results</p><p>" + "." * 120 + "</p><ol>"
                f"<li>All about {topic}!</li><li>More on {topic}!</li></ol></body></html>").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def harvest(engine, topic):
    import zelkit

    return [(topic, s) for s in zelkit.Harvester(engine).harvest(topic)]


if __name__ == "__main__":
    server = ThreadingHTTPServer(("127.0.0.1", 0), Results)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    engine = pathlib.Path(tempfile.mkdtemp()) / "site.engine"
    engine.write_bytes(
        (f"///BASICURL///http://127.0.0.1:{server.server_address[1]}/s?q=#KEYWORD#\r\n"
         "///PAGEMUSTCONTAIN///Results\r\n///INICIOAREA///<ol>\r\n///FINAREA///</ol>\r\n"
         "///INICIOREGLA///<li>\r\n///FINREGLA///</li>\r\n").encode())
    topics = ["herbs", "roses", "tomatoes", "compost"]
    try:
        import distributed
    except ImportError:
        results = [harvest(str(engine), t) for t in topics]
    else:
        workers = int(sys.argv[1]) if len(sys.argv) > 1 else 2
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                      dashboard_address=None, host="127.0.0.1") as cluster, \
                distributed.Client(cluster) as client:
            results = client.gather(client.map(harvest, [str(engine)] * len(topics), topics))
    for topic, snippet in sorted(r for rs in results for r in rs):
        print(f"{topic}: {snippet}")
    server.shutdown()
