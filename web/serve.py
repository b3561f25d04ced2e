#!/usr/bin/env python3
"""Serves the browser build's page folder: python3 web/serve.py DIR [--host H] [--port P].

Files go out gzip-compressed (a DIR/NAME.gz made by scripts/web.sh) to clients that accept it, with the
MIME type browsers need to stream-compile .wasm. Prints the address once listening. Loopback by default.
"""
import argparse
import http.server
import os
import socket
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".data": "application/octet-stream"}


def handler_for(root, on_request=None):
    """on_request(path, method): called for every request (the smoke test times the page load)."""
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def log_message(self, *args):
            pass

        def do_POST(self):
            if on_request:
                on_request(self.path, "POST")
            self.send_response(204)
            self.end_headers()

        def do_GET(self):
            if on_request:
                on_request(self.path, "GET")
            path = self.path.split("?", 1)[0]
            if path.endswith("/"):
                path += "index.html"
            local = os.path.normpath(os.path.join(root, path.lstrip("/")))
            if not local.startswith(os.path.abspath(root)) or not os.path.isfile(local):
                self.send_error(404)
                return
            body_path = local
            gz = local + ".gz"
            compressed = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz)
            if compressed:
                body_path = gz
            ext = os.path.splitext(local)[1]
            with open(body_path, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            if compressed:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            self.wfile.write(body)

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler_for(os.path.abspath(args.root)))
    host = args.host
    if host in ("0.0.0.0", ""):
        try:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.connect(("10.255.255.255", 1))
            host = s.getsockname()[0]
            s.close()
        except OSError:
            host = socket.gethostname()
    print(f"sightline: serving the browser build at http://{host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
