#!/usr/bin/env python3
"""Serves the page's folder (build-web/site) on 127.0.0.1 and prints the address to open.

    serve.py [--port N] FOLDER      (port 0: any free port; the default is 8000)

Only this machine can reach it. The first line printed is the address; Ctrl+C stops it.
"""
import argparse
import functools
import http.server
import sys
from pathlib import Path


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # WebAssembly compiles while it downloads only when served with its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        # A new build is seen at the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("folder", type=Path)
    args = parser.parse_args()
    if not (args.folder / "index.html").is_file():
        sys.exit(f"serve.py: no page in {args.folder}: run make web first")
    handler = functools.partial(PageHandler, directory=str(args.folder))
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        sys.exit(f"serve.py: cannot serve on 127.0.0.1:{args.port}: {error.strerror} "
                 "(WEB_PORT=N chooses another port)")
    print(f"http://127.0.0.1:{server.server_port}/", flush=True)
    print("Open that address in a browser to play; Ctrl+C stops the server.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
