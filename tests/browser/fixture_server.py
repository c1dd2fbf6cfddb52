#!/usr/bin/env python3
"""The browser tests' web site: the pages in pages/, plus
/redirect?to=<address> (302 to it), /status/<code> (that status with a short
page) and /hang (never answers). Listens on 127.0.0.1 on a free port, prints
the port on its first line and serves until its input closes."""
import http.server
import os
import sys
import threading
import time
import urllib.parse

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=PAGES, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", query.get("to", ["/plain.html"])[0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if url.path.startswith("/status/"):
            code = int(url.path.split("/")[2])
            body = ("<html><head><title>Status %d</title></head><body>status %d</body></html>" % (code, code)).encode()
            self.send_response(code)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if url.path == "/hang":
            time.sleep(3600)
            return
        super().do_GET()


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
