#!/usr/bin/env python3
"""Serves a web build folder the way a web server set up for it would: each file sent as the
brotli (FILE.br) or gzip (FILE.gz) copy the build wrote beside it when the browser accepts that
encoding (Content-Encoding, Vary: Accept-Encoding), the file itself otherwise, with the types the
page needs (.wasm as application/wasm for streaming compilation).

  web-serve.py [--bind ADDRESS] [--port PORT] DIR
"""
import argparse
import functools
import http.server
import os
import sys

# The copies scripts/web-build.sh writes, best first.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))
TYPES = {
    '.wasm': 'application/wasm',
    '.js': 'text/javascript; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.data': 'application/octet-stream',
    '.wav': 'audio/wav',
    '.ogg': 'audio/ogg',
}


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    names = set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        q = params.strip()
        if q.startswith('q=') and q[2:].strip() in ('0', '0.0', '0.00', '0.000'):
            continue
        if name:
            names.add(name.strip().lower())
    return names


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) or not os.path.isfile(path) or self.path.endswith(('.br', '.gz')):
            return super().send_head()
        allowed = accepted(self.headers.get('Accept-Encoding'))
        for encoding, ending in ENCODINGS:
            packed = path + ending
            # A copy older than its file is of an earlier build: the file itself is sent then.
            if encoding in allowed and os.path.isfile(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
                f = open(packed, 'rb')
                try:
                    size = os.fstat(f.fileno()).st_size
                    self.send_response(200)
                    self.send_header('Content-Type', self.guess_type(path))
                    self.send_header('Content-Encoding', encoding)
                    self.send_header('Content-Length', str(size))
                    self.send_header('Vary', 'Accept-Encoding')
                    self.end_headers()
                    return f
                except Exception:
                    f.close()
                    raise
        return super().send_head()

    def end_headers(self):
        # Every answer is checked by the page against its build's list; no-cache lets a browser keep
        # a copy but ask first, so a new build is never hidden behind an old one.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get('ASKISI_SERVE_QUIET') != '1':
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('dir')
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, 'index.html')):
        sys.exit(f'web-serve: {args.dir} holds no index.html (make web builds it)')
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    # The test and the benchmarks start it on port 0 and read the port it got from here.
    print(f'web-serve: http://{args.bind}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
