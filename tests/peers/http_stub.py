#!/usr/bin/python3
"""An HTTP and HTTPS server for the transfer tests: 127.0.0.1 only, ports the
system chooses, replies from the table below. Writes "HTTP HTTPS" ports to
PORTFILE once both listen.

Every GET is appended to requests.log beside PORTFILE as one JSON line
(method, path, the raw query as sent, headers). Tests may add routes in
routes.json there, read at each request: path -> {"status", "body" or
"body_file" (a file of the www folder), "delay" (seconds before the reply),
"close" (drop the connection without a reply)}.

    http_stub.py CERT KEY PORTFILE
"""
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

POSTS = ""
# The folder of PORTFILE: the request log and the tests' routes.
HERE = ""
# Files under "/site/" come from this folder (HTTP_DIR/www), which tests fill.
SITE = ""

# path -> (status, body)
ROUTES = {
    "/d/a.csv": (200, b"x,y"),
    "/d/lines.csv": (200, b"a,1\r\nb,2"),
    "/d/gone.csv": (404, b"not here"),
    "/data/2.5/onecall": (200, b'{"lat":-37.8}'),
}


LOCK = threading.Lock()


def log_request(handler, path, query):
    entry = {"method": handler.command, "path": path, "query": query,
             "headers": {k: v for k, v in handler.headers.items()}}
    with LOCK:
        with open(os.path.join(HERE, "requests.log"), "a") as f:
            f.write(json.dumps(entry) + "\n")


def test_route(path):
    try:
        with open(os.path.join(HERE, "routes.json")) as f:
            return json.load(f).get(path)
    except (OSError, ValueError):
        return None


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path, _, query = self.path.partition("?")
        log_request(self, path, query)
        route = test_route(path)
        if route is not None:
            time.sleep(route.get("delay", 0))
            if route.get("close"):
                self.close_connection = True
                return
            body = route.get("body", "").encode()
            if "body_file" in route:
                with open(os.path.join(SITE, route["body_file"]), "rb") as f:
                    body = f.read()
            self.send_response(route.get("status", 200))
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        status, body = ROUTES.get(path, (404, b"no such route"))
        if path.startswith("/site/"):
            name = os.path.realpath(os.path.join(SITE, urllib.parse.unquote(path[len("/site/"):])))
            if name.startswith(SITE + os.sep) and os.path.isfile(name):
                with open(name, "rb") as f:
                    status, body = 200, f.read()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    # SMS gateways: each form is appended to POSTS as one JSON line.
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        form = urllib.parse.parse_qs(self.rfile.read(length).decode(), keep_blank_values=True)
        with open(POSTS, "a") as f:
            f.write(json.dumps({"path": self.path, "form": form,
                                "auth": "Authorization" in self.headers}) + "\n")
        if self.path == "/messages/http/send":
            to = form.get("to", [""])[0]
            if to.endswith("200"):
                status, body = 200, b"{}"
            else:
                status = 202
                body = json.dumps({"messages": [{"apiMessageId": "id-" + to, "accepted": True,
                                                 "to": to, "error": None}], "error": None}).encode()
        elif self.path.startswith("/2010-04-01/Accounts/"):
            status, body = (201, b"{}") if "Authorization" in self.headers else (401, b"{}")
        else:
            status, body = 404, b"no such route"
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    global POSTS, SITE, HERE
    cert, key, port_file = sys.argv[1:4]
    HERE = os.path.dirname(port_file)
    POSTS = os.path.join(os.path.dirname(port_file), "posts.log")
    SITE = os.path.realpath(os.path.join(os.path.dirname(port_file), "www"))
    os.makedirs(SITE, exist_ok=True)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for server in (plain, secure):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(port_file + ".tmp", "w") as f:
        f.write("%d %d" % (plain.server_address[1], secure.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    threading.Event().wait()


if __name__ == "__main__":
    main()
