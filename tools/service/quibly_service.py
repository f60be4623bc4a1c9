#!/usr/bin/env python3
"""The local web service: every endpoint the app calls, answered from a folder
of projects, over HTTPS (a test authority made with openssl) and plain HTTP
(for projects' network blocks), on loopback only.

    quibly_service.py [--root DIR] [--https-port N] [--http-port N]
                      [--tls-dir DIR] [--log FILE] [--max-seconds S]
                      [--max-requests N] [--watch-stdin]

Port 0 takes a free port. When both listeners are up one line goes to
standard output: "ready https=PORT http=PORT". Every request but the control
ones is logged (method, path, raw query, raw body, authorization, scheme,
host) to --log as JSON lines and kept for GET /_control/log. The control
address (/_control/..., on either listener) sets failures and canned
replies; see faults.py. The service ends after --max-seconds, after
--max-requests requests, when standard input closes (--watch-stdin), or on
SIGTERM/SIGINT.
"""
import argparse
import base64
import json
import os
import select
import signal
import socket
import ssl
import struct
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue as catalogue_module  # noqa: E402
import faults as faults_module  # noqa: E402
import make_certs  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
MAX_BODY = 1 << 20  # request bodies the service reads


class State:
    """What both listeners share; every field under `lock`."""

    def __init__(self, catalogue, log_path, max_requests):
        self.lock = threading.Lock()
        self.catalogue = catalogue
        self.faults = faults_module.Faults()
        self.requests = []
        self.log_path = log_path
        self.max_requests = max_requests
        self.count = 0
        self.stop = threading.Event()
        self.tls_mode = "normal"
        self.tls_cert = "server"

    def log(self, record):
        with self.lock:
            self.requests.append(record)
            self.count += 1
            if self.log_path:
                with open(self.log_path, "a", encoding="utf-8") as f:
                    f.write(json.dumps(record) + "\n")
            if self.max_requests and self.count >= self.max_requests:
                self.stop.set()


def hold_socket(sock, seconds, stop):
    """Keeps a connection open without answering until the peer goes or time is up."""
    deadline = time.monotonic() + seconds
    try:
        while not stop.is_set() and time.monotonic() < deadline:
            readable, _, _ = select.select([sock], [], [], 0.05)
            if readable:
                try:
                    if not sock.recv(4096, socket.MSG_PEEK):
                        return
                    sock.recv(4096)
                except OSError:
                    return
    except (OSError, ValueError):
        pass


def reset_socket(sock):
    """Closes with a reset (RST) instead of an orderly end."""
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    except OSError:
        pass
    sock.close()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QuiblyLocalService/1"
    scheme = "http"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass  # the request log is ours

    @property
    def state(self):
        return self.server.state

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")

    def do_HEAD(self):
        self.handle_any("HEAD")

    def handle_any(self, method):
        url = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(min(length, MAX_BODY)) if length > 0 else b""
        if url.path.startswith("/_control/"):
            return self.control(method, url, body)
        record = {
            "method": method,
            "path": url.path,
            "query": url.query,
            "body": body.decode("latin-1"),
            "authorization": self.headers.get("Authorization", ""),
            "scheme": self.scheme,
            "host": self.headers.get("Host", ""),
            "headers": {k.lower(): v for k, v in self.headers.items()},
        }
        self.state.log(record)
        with self.state.lock:
            rule = self.state.faults.take(url.path)
        if rule and self.apply_fault(rule, url):
            return
        self.endpoint(method, url, body)

    # ---- replies ----

    def send(self, status, body, content_type="application/json", headers=()):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.close_connection = True

    def send_json(self, value, status=200):
        self.send(status, json.dumps(value))

    def apply_fault(self, rule, url):
        """Answers as the rule says; False when the normal reply should follow (after a hold)."""
        mode = rule["mode"]
        stop = self.state.stop
        if mode == "status":
            self.send(int(rule.get("status", 500)), rule.get("body", ""), "text/plain")
        elif mode == "reply":
            body = base64.b64decode(rule["bodyBase64"]) if "bodyBase64" in rule else rule.get("body", "")
            self.send(int(rule.get("status", 200)), body, rule.get("contentType", "application/json"))
        elif mode == "reset":
            self.close_connection = True
            self.wfile.flush()
            reset_socket(self.connection)
        elif mode in ("stall", "truncate"):
            total = int(rule.get("bytes", 1000))
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(total))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"x" * (total // 2))
            self.wfile.flush()
            if mode == "stall":
                hold_socket(self.connection, float(rule.get("seconds", 30)), stop)
            self.close_connection = True
        elif mode == "redirect":
            self.send(int(rule.get("status", 302)), "", "text/plain", [("Location", rule["location"])])
        elif mode == "loop":
            self.send(302, "", "text/plain", [("Location", url.path + ("?" + url.query if url.query else ""))])
        elif mode == "big":
            total = int(rule.get("bytes", 1 << 20))
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if rule.get("chunked"):
                self.send_header("Transfer-Encoding", "chunked")
            else:
                self.send_header("Content-Length", str(total))
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b"y" * 65536
            sent = 0
            try:
                while sent < total and not stop.is_set():
                    piece = chunk[: min(len(chunk), total - sent)]
                    if rule.get("chunked"):
                        self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                    else:
                        self.wfile.write(piece)
                    sent += len(piece)
                if rule.get("chunked"):
                    self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass  # the client gave up at its cap
            self.close_connection = True
        elif mode == "hold":
            self.state.faults.wait_release(float(rule.get("seconds", 30)), stop)
            return False
        return True

    def endpoint(self, method, url, body):
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        form = urllib.parse.parse_qs(body.decode("utf-8", "replace").lstrip("?"), keep_blank_values=True)

        def arg(name, default=""):
            values = query.get(name) or form.get(name)
            return values[0] if values else default

        cat = self.state.catalogue
        client = arg("t") or arg("id")
        path = url.path
        with self.state.lock:
            if path == "/app/searchprojects" and method == "GET":
                return self.send_json(cat.search(arg("category"), arg("limit"), arg("userpid"), arg("aggs"), client))
            if path == "/app/getprojectlist" and method == "GET":
                return self.send_json(cat.user_projects(arg("t"), arg("uid"), client))
            if path == "/app/getrelated" and method == "POST":
                return self.send_json(cat.related(arg("t")))
            if path == "/app/likeproject" and method == "POST":
                return self.send_json(cat.like(arg("pid"), arg("like") == "true", client))
            if path == "/app/reportproject" and method == "POST":
                return self.send_json({"success": True})
            if path == "/app/getproject" and method == "GET":
                data = cat.project_archive(arg("p"), arg("inc") == "summary", client)
                return self.send(200, data, "application/zip") if data else self.send(404, "no such project", "text/plain")
            if path == "/app/getprojectscreenshot" and method == "GET":
                data = cat.screenshot_archive(arg("p"))
                return self.send(200, data, "application/zip") if data else self.send(404, "no such project", "text/plain")
            if path == "/play" and method in ("GET", "HEAD"):
                pid = arg("p")
                name = cat.project_name(pid) if cat.folder(pid) else None
                if name is None:
                    return self.send(404, "no such project", "text/plain")
                page = "<!doctype html><title>%s</title><p>%s</p>" % (escape(name), escape(name))
                return self.send(200, page, "text/html; charset=utf-8")
            if path == "/echo":
                return self.send_json({"method": method, "query": url.query, "body": body.decode("latin-1")})
        self.send(404, "not found", "text/plain")

    # ---- the control address ----

    def control(self, method, url, body):
        state = self.state
        try:
            request = json.loads(body or b"{}")
        except ValueError:
            return self.send_json({"error": "not JSON"}, 400)
        name = url.path[len("/_control/"):]
        with state.lock:
            if name == "ping":
                return self.send_json({"ok": True})
            if name == "log":
                return self.send_json({"requests": list(state.requests)})
            if name == "fail" and method == "POST":
                try:
                    state.faults.add(request)
                except ValueError as error:
                    return self.send_json({"error": str(error)}, 400)
                return self.send_json({"ok": True})
            if name == "release" and method == "POST":
                state.faults.release()
                return self.send_json({"ok": True})
            if name == "tls" and method == "POST":
                mode, cert = request.get("mode", "normal"), request.get("cert", "server")
                if mode not in ("normal", "silent") or cert not in ("server", "wronghost"):
                    return self.send_json({"error": "mode normal|silent, cert server|wronghost"}, 400)
                state.tls_mode, state.tls_cert = mode, cert
                return self.send_json({"ok": True})
            if name == "reset" and method == "POST":
                state.faults.clear()
                state.requests.clear()
                state.catalogue.likes.clear()
                state.tls_mode, state.tls_cert = "normal", "server"
                return self.send_json({"ok": True})
        self.send_json({"error": "unknown control " + name}, 404)


class HttpsHandler(Handler):
    scheme = "https"


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, handler, state, contexts=None):
        self.state = state
        self.contexts = contexts
        super().__init__(address, handler)

    def finish_request(self, request, client_address):
        # TLS starts here, in the connection's own thread, so that a client
        # that never finishes its handshake blocks nobody else.
        if self.contexts is not None:
            with self.state.lock:
                mode, cert = self.state.tls_mode, self.state.tls_cert
            if mode == "silent":
                hold_socket(request, 30, self.state.stop)
                return
            request.settimeout(10)
            try:
                request = self.contexts[cert].wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
            request.settimeout(None)
        self.RequestHandlerClass(request, client_address, self)

    def handle_error(self, request, client_address):
        # Clients that go away mid-reply are part of the tests; anything else is a fault of ours.
        error = sys.exc_info()[1]
        if not isinstance(error, (OSError, ssl.SSLError)):
            super().handle_error(request, client_address)


def tls_contexts(folder):
    make_certs.make(folder)
    contexts = {}
    for name in ("server", "wronghost"):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
        contexts[name] = context
    return contexts


def main(argv=None):
    parser = argparse.ArgumentParser(description="The local web service for the player's tests and offline play.")
    parser.add_argument("--root", default=os.path.join(REPO, "samples"), help="folder of projects (default samples/)")
    parser.add_argument("--bind", default="127.0.0.1", help="loopback address to listen on")
    parser.add_argument("--https-port", type=int, default=8443)
    parser.add_argument("--http-port", type=int, default=8080)
    parser.add_argument("--tls-dir", default=os.path.join(REPO, "build", "service-tls"),
                        help="the test authority's folder (made with openssl when missing)")
    parser.add_argument("--log", default="", help="append every request to this file as JSON lines")
    parser.add_argument("--max-seconds", type=float, default=0, help="end after this long (0: never)")
    parser.add_argument("--max-requests", type=int, default=0, help="end after this many requests (0: never)")
    parser.add_argument("--watch-stdin", action="store_true", help="end when standard input closes")
    args = parser.parse_args(argv)

    if not args.bind.startswith("127.") and args.bind not in ("::1", "localhost"):
        parser.error("the local service listens on loopback only")
    state = State(catalogue_module.Catalogue(args.root), args.log, args.max_requests)
    https = Server((args.bind, args.https_port), HttpsHandler, state, tls_contexts(args.tls_dir))
    http = Server((args.bind, args.http_port), Handler, state)
    for server in (https, http):
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()

    signal.signal(signal.SIGTERM, lambda *_: state.stop.set())
    signal.signal(signal.SIGINT, lambda *_: state.stop.set())
    if args.watch_stdin:
        def watch():
            while sys.stdin.buffer.read(4096):
                pass
            state.stop.set()
        threading.Thread(target=watch, daemon=True).start()

    print("ready https=%d http=%d" % (https.server_address[1], http.server_address[1]), flush=True)
    deadline = time.monotonic() + args.max_seconds if args.max_seconds > 0 else None
    while not state.stop.wait(0.1):
        if deadline and time.monotonic() > deadline:
            break
    state.stop.set()
    with state.lock:
        state.faults.release()
    for server in (https, http):
        server.shutdown()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
