#!/usr/bin/python3
"""HTTP(S) peer of the net test tier.

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready. Serves:
  /echo                 the request as JSON: method, path, raw header lines, body
  /status/<code>        that status, body "status <code>"; ?h=Name:Value adds a header
  /bytes/<n>            n bytes; ?chunked=1 sends them chunked
  /redirect?to=<target>&code=<3xx>
  /page?bg=<rrggbb>&go=<url>   an HTML page filled with that colour; with go, its script then
                        navigates to <url> (a link the page follows by itself); ?chunked=1
                        sends it in two chunks without a length
  /bigpage?mb=<n>       an HTML page of n MiB; ?chunked=1 sends it without a length
  /slowpage?delay=<s>   an HTML page that sends its first half, waits, then the rest
  /slow?delay=<s>       waits before answering; /stall sends half a body and stops
  /hang                 never answers
  /drip?every=<s>&for=<s>   announces 1000000 bytes and sends one byte every <s> seconds
                        (0.5) for at most <s> seconds (60), then closes
  /reset                announces 1000 bytes, sends 10, closes
  /cookie/set?v=<value> sets cookie "k"; /cookie/get echoes the Cookie header
  /files/<path>         a file under --root, with HEAD, Accept-Ranges and Range;
                        ?noranges=1, ?lowranges=1 ("accept-ranges"), ?nohead=1 (HEAD gets 405);
                        ?type=<mime> its Content-Type (application/octet-stream)
  /control/fail?path=<p>&times=<n>   the next n GETs of /files/<p> answer 500
  /control/hits         JSON {path: count} of GETs under /files/
  /control/requests?path=<p>   how many requests of that path (any method) have come so far
  /control/connection   the client's port of the connection that carried the request;
                        ?close=1 then closes that connection (without saying so in the answer)
Runs until its standard input closes (lifetime.py).
"""
import argparse
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import lifetime

STATE = {"hits": {}, "fail": {}, "requests": {}}
LOCK = threading.Lock()
ROOT = "."


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes; without this a reused connection waits for
    # the client's delayed acknowledgement on every answer.
    disable_nagle_algorithm = True
    timeout = 30

    def log_message(self, *args):
        pass

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def send_bytes(self, code, data, headers=(), content_type="application/octet-stream", head=False):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if not head:
            self.wfile.write(data)

    def do_GET(self):
        self.route(False)

    def do_HEAD(self):
        self.route(True)

    def do_POST(self):
        self.route(False)

    def do_PUT(self):
        self.route(False)

    def do_DELETE(self):
        self.route(False)

    def route(self, head):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        path = url.path
        with LOCK:
            STATE["requests"][path] = STATE["requests"].get(path, 0) + 1
        if path == "/echo":
            raw = [line for line in str(self.headers).split("\n") if line]
            reply = {
                "method": self.command,
                "path": self.path,
                "headers": raw,
                "body": self.body().decode("utf-8", "replace"),
            }
            self.send_bytes(200, json.dumps(reply).encode(), content_type="application/json", head=head)
        elif path.startswith("/status/"):
            code = int(path[len("/status/"):])
            extra = []
            if "h" in query:
                name, _, value = query["h"].partition(":")
                extra.append((name, value))
            self.send_bytes(code, ("status %d" % code).encode(), extra, "text/plain", head)
        elif path.startswith("/bytes/"):
            n = int(path[len("/bytes/"):])
            data = bytes((i * 7 + 3) % 256 for i in range(n)) if n < 1 << 20 else os.urandom(n)
            if query.get("chunked") == "1":
                self.send_response(200)
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                if head:
                    return
                step = 4096
                for i in range(0, len(data), step):
                    piece = data[i:i + step]
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                self.wfile.write(b"0\r\n\r\n")
            else:
                self.send_bytes(200, data, head=head)
        elif path == "/redirect":
            code = int(query.get("code", "302"))
            self.send_response(code)
            self.send_header("Location", query.get("to", "/echo"))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/page":
            bg = "".join(c for c in query.get("bg", "ffffff") if c in "0123456789abcdefABCDEF")[:6]
            script = ""
            if "go" in query:
                script = "<script>setTimeout(function(){location.href=%s;},50);</script>" % json.dumps(query["go"])
            page = ("<!DOCTYPE html><html><head><title>page</title></head>"
                    "<body style='margin:0;background:#%s'>%s</body></html>" % (bg, script)).encode()
            if query.get("chunked") == "1":
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                if not head:
                    half = len(page) // 2
                    for piece in (page[:half], page[half:]):
                        self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                    self.wfile.write(b"0\r\n\r\n")
            else:
                self.send_bytes(200, page, content_type="text/html", head=head)
        elif path == "/bigpage":
            size = int(float(query.get("mb", "17")) * (1 << 20))
            line = b"<p>" + b"x" * 1020 + b"</p>\n"
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            chunked = query.get("chunked") == "1"
            if chunked:
                self.send_header("Transfer-Encoding", "chunked")
            else:
                self.send_header("Content-Length", str(size - size % len(line)))
            self.end_headers()
            if head:
                return
            try:
                for _ in range(size // len(line)):
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(line), line) if chunked else line)
                if chunked:
                    self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass
            self.close_connection = True
        elif path == "/slowpage":
            page = b"<!DOCTYPE html><html><body style='margin:0;background:#00ff00'>" + b" " * 4000 + b"</body></html>"
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            try:
                self.wfile.write(page[:len(page) // 2])
                self.wfile.flush()
                time.sleep(float(query.get("delay", "30")))
                self.wfile.write(page[len(page) // 2:])
            except OSError:
                pass
            self.close_connection = True
        elif path == "/slow":
            time.sleep(float(query.get("delay", "5")))
            self.send_bytes(200, b"slow", head=head)
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"x" * 50)
            self.wfile.flush()
            time.sleep(float(query.get("delay", "30")))
            self.close_connection = True
        elif path == "/drip":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            every = float(query.get("every", "0.5"))
            until = time.time() + float(query.get("for", "60"))
            try:
                while time.time() < until:
                    self.wfile.write(b"d")
                    self.wfile.flush()
                    time.sleep(every)
            except OSError:
                pass
            self.close_connection = True
        elif path == "/hang":
            time.sleep(float(query.get("delay", "30")))
            self.close_connection = True
        elif path == "/reset":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
        elif path == "/cookie/set":
            self.send_bytes(200, b"set", [("Set-Cookie", "k=%s; Path=/" % query.get("v", "1"))], head=head)
        elif path == "/cookie/get":
            self.send_bytes(200, (self.headers.get("Cookie") or "").encode(), head=head)
        elif path == "/control/fail":
            with LOCK:
                STATE["fail"][query["path"]] = int(query.get("times", "1"))
            self.send_bytes(200, b"ok", head=head)
        elif path == "/control/hits":
            with LOCK:
                hits = dict(STATE["hits"])
            self.send_bytes(200, json.dumps(hits).encode(), content_type="application/json", head=head)
        elif path == "/control/requests":
            with LOCK:
                count = STATE["requests"].get(query.get("path", ""), 0)
            self.send_bytes(200, str(count).encode(), content_type="text/plain", head=head)
        elif path == "/control/connection":
            self.send_bytes(200, str(self.client_address[1]).encode(), content_type="text/plain", head=head)
            if query.get("close") == "1":
                self.close_connection = True
        elif path.startswith("/files/"):
            self.serve_file(urllib.parse.unquote(path[len("/files/"):]), query, head)
        else:
            self.send_bytes(404, b"not found", content_type="text/plain", head=head)

    def serve_file(self, relative, query, head):
        if head and query.get("nohead") == "1":
            self.send_bytes(405, b"", head=True)
            return
        full = os.path.realpath(os.path.join(ROOT, relative))
        if not full.startswith(os.path.realpath(ROOT) + os.sep) or not os.path.isfile(full):
            self.send_bytes(404, b"not found", head=head)
            return
        if not head:
            with LOCK:
                STATE["hits"][relative] = STATE["hits"].get(relative, 0) + 1
                remaining = STATE["fail"].get(relative, 0)
                if remaining > 0:
                    STATE["fail"][relative] = remaining - 1
            if remaining > 0:
                self.send_bytes(500, b"failing on purpose")
                return
        with open(full, "rb") as f:
            data = f.read()
        headers = []
        if query.get("lowranges") == "1":
            headers.append(("accept-ranges", "bytes"))
        elif query.get("noranges") != "1":
            headers.append(("Accept-Ranges", "bytes"))
        ranged = self.headers.get("Range")
        if ranged and query.get("noranges") != "1" and ranged.startswith("bytes="):
            start = int(ranged[6:].split("-")[0])
            part = data[start:]
            headers.append(("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data))))
            self.send_bytes(206, part, headers, head=head)
            return
        self.send_bytes(200, data, headers, head=head, content_type=query.get("type", "application/octet-stream"))


def main():
    global ROOT
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    ROOT = args.root
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        # The handshake happens in the connection's own thread, so that one slow or failing
        # client cannot hold up the others.
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)

    lifetime.end_with_input()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
