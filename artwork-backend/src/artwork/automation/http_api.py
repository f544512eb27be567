"""The studio HTTP API: other programs on this machine ask for release artwork.

It listens on loopback only and answers local programs only: a request naming
another host (DNS rebinding) or sent by a web page (it carries an Origin) is
refused, so no web site can make the user's machine generate through it.
"""
import itertools
import json
import logging
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from .. import __version__
from ..params import Params
from ..protocol import (BACKEND_ERROR, BUSY, CANCELLED, ENGINE_UNAVAILABLE, INVALID_PARAMS, NOT_FOUND,
                        UPSTREAM_ERROR, RpcError)
from .studio import order_from

log = logging.getLogger("artwork.http")

HOST = "127.0.0.1"
LOCAL_HOSTNAMES = {"127.0.0.1", "localhost", "[::1]"}
MAX_BODY_BYTES = 64 * 1024  # metadata only; nothing here takes images
STUDIO_ROUTES = {"/studio/track-artwork": "track", "/studio/album-artwork": "album",
                 "/studio/artist-artwork": "artist"}
ROUTES = {"/health": "GET", **{path: "POST" for path in STUDIO_ROUTES}}
STATUS_OF_CODE = {INVALID_PARAMS: 400, NOT_FOUND: 404, BUSY: 409, CANCELLED: 409, UPSTREAM_ERROR: 502,
                  ENGINE_UNAVAILABLE: 503, BACKEND_ERROR: 503}


class HttpError(Exception):
    def __init__(self, status, message, detail=None, fix=None, headers=()):
        super().__init__(message)
        self.status = status
        self.body = {"error": message}
        if detail:
            self.body["detail"] = detail
        if fix:
            self.body["fix"] = fix
        self.headers = headers

    @classmethod
    def from_rpc(cls, error):
        http = cls(STATUS_OF_CODE.get(error.code, 500), error.message, error.detail, error.fix)
        if error.extra.get("param"):
            http.body["param"] = error.extra["param"]
        return http


def split_host(host):
    """("name", "port") of a Host header value; the name lower-case, IPv6 in brackets."""
    if host.startswith("["):
        end = host.find("]") + 1
        name, rest = host[:end], host[end:]
        return name.lower(), rest[1:] if rest.startswith(":") else rest
    name, _, port = host.partition(":")
    return name.lower(), port


def check_host(host, port):
    """The Host header must name this machine's loopback; with a port, ours."""
    if not host:
        raise HttpError(400, "Missing Host header", fix="Send HTTP/1.1 requests with a Host header.")
    name, given_port = split_host(host.strip())
    if name not in LOCAL_HOSTNAMES or (given_port and given_port != str(port)):
        raise HttpError(403, "Forbidden host",
                        detail=f"This API answers requests for 127.0.0.1 or localhost only, not for '{host}'.",
                        fix=f"Call http://127.0.0.1:{port}/ directly.")


def check_origin(origin):
    """Browsers send an Origin with every cross-site request; local programs
    send none (or one of their own scheme, e.g. an app:// page)."""
    if origin is None:
        return
    value = origin.strip().lower()
    if value == "null" or value.startswith(("http://", "https://")):
        raise HttpError(403, "Requests from web pages are not allowed",
                        detail=f"The request came from the web page '{origin}'.",
                        fix="Call the API from a program on this machine, not from a browser.")


def check_content_type(value):
    media, _, parameters = (value or "").partition(";")
    charset = ""
    for parameter in parameters.split(";"):
        key, _, val = parameter.partition("=")
        if key.strip().lower() == "charset":
            charset = val.strip().strip('"').lower()
    if media.strip().lower() != "application/json" or charset not in ("", "utf-8"):
        raise HttpError(415, "The body must be application/json",
                        detail=f"The request's Content-Type is '{value or 'missing'}'.",
                        fix="Send a JSON object with 'Content-Type: application/json'.")


def parse_body(raw):
    try:
        body = json.loads(raw.decode("utf-8"))
    except UnicodeDecodeError:
        raise HttpError(400, "The body is not UTF-8 text")
    except (ValueError, RecursionError) as exc:
        raise HttpError(400, "The body is not valid JSON", detail=str(exc))
    if not isinstance(body, dict):
        raise HttpError(400, "The body must be a JSON object",
                        detail="Send the release's metadata as an object, e.g. {\"title\": \"…\"}.")
    return body


class HttpApi:
    """Serves on a daemon thread for as long as the backend runs."""

    def __init__(self, backend, port, host=HOST):
        self._backend = backend
        self._httpd = _Server((host, port), _Handler)
        self._httpd.api = self
        self._job_ids = itertools.count(1)
        self._lock = threading.Condition()
        self._active = 0
        self._stopping = False
        self._thread = threading.Thread(target=self._httpd.serve_forever, name="http-api", daemon=True)

    @property
    def port(self):
        return self._httpd.server_port

    def start(self):
        self._thread.start()
        log.info("HTTP API on http://%s:%d", HOST, self.port)

    def stop_intake(self):
        """No new connections or requests from here on."""
        with self._lock:
            self._stopping = True
        self._httpd.shutdown()
        self._httpd.server_close()

    def wait_idle(self, seconds=None):
        """Until the running requests have answered (their images are kept)."""
        with self._lock:
            return self._lock.wait_for(lambda: self._active == 0, seconds)

    # -- requests, on the connection's thread ------------------------------
    def enter(self):
        with self._lock:
            if self._stopping:
                raise HttpError(503, "The backend is shutting down")
            self._active += 1

    def leave(self):
        with self._lock:
            self._active -= 1
            self._lock.notify_all()

    def health(self):
        return {"status": "ok", "version": __version__, "engine": self._backend.engines.current_name,
                "job_running": self._backend.slot.busy}

    def studio(self, kind, body):
        try:
            order = order_from(kind, Params(body))
            return self._backend.studio.make(order, request_id=f"http-{next(self._job_ids)}")
        except RpcError as exc:
            if exc.code not in STATUS_OF_CODE:
                log.error("%s artwork failed: %s", kind, exc.detail or exc.message)
            raise HttpError.from_rpc(exc)


def start_http_api(backend, port):
    """The API, serving; None when it is off or its port is taken (logged once:
    the JSON-RPC side works without it)."""
    if port is None:
        return None
    try:
        api = HttpApi(backend, port)
    except OSError as exc:
        log.warning("HTTP API not started: cannot listen on %s:%d (%s); JSON-RPC goes on without it",
                    HOST, port, exc.strerror or exc)
        return None
    api.start()
    return api


class _Server(ThreadingHTTPServer):
    daemon_threads = True


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # keep-alive: a client's health probes share one connection
    server_version = f"Pictavia/{__version__}"
    timeout = 30  # idle and slow connections let go of their thread
    # Headers and body leave in two writes; without this a kept-alive client waits out its
    # delayed ACK (40 ms) before the body arrives.
    disable_nagle_algorithm = True

    def do_GET(self):
        self._serve()

    def do_POST(self):
        self._serve()

    do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_HEAD = do_GET

    def version_string(self):
        return self.server_version

    def log_message(self, fmt, *args):
        log.debug("%s %s", self.address_string(), fmt % args)

    def send_error(self, code, message=None, explain=None):
        # Malformed request lines and headers answered by the base class: JSON too.
        self.close_connection = True
        self._send(code, {"error": message or self.responses.get(code, ("Error",))[0]})

    def _serve(self):
        api = self.server.api
        try:
            api.enter()
        except HttpError as exc:
            self._fail(exc)
            return
        try:
            status, body = self._route(api)
            self._send(status, body)
        except HttpError as exc:
            self._fail(exc)
        except Exception as exc:  # a bug must not take the API down
            log.exception("%s %s failed", self.command, self.path)
            self._fail(HttpError(500, "Internal error", detail=f"{type(exc).__name__}: {exc}",
                                 fix="See the backend log (standard error) for details."))
        finally:
            api.leave()

    def _route(self, api):
        check_host(self.headers.get("Host"), self.server.server_port)
        check_origin(self.headers.get("Origin"))
        path = self.path.split("?", 1)[0]
        method = ROUTES.get(path)
        if method is None:
            raise HttpError(404, "Not found", detail=f"There is no {path}.",
                            fix="Use GET /health or POST /studio/track-artwork, /studio/album-artwork, "
                                "/studio/artist-artwork.")
        if self.command != method:
            raise HttpError(405, "Method not allowed", detail=f"{path} answers {method} only.",
                            headers=[("Allow", method)])
        if method == "GET":
            return 200, api.health()
        check_content_type(self.headers.get("Content-Type"))
        return 200, api.studio(STUDIO_ROUTES[path], parse_body(self._read_body()))

    def _read_body(self):
        if self.headers.get("Transfer-Encoding"):
            raise HttpError(411, "Send the body with a Content-Length",
                            detail="Chunked bodies are not accepted.")
        length = self.headers.get("Content-Length")
        if length is None:
            raise HttpError(411, "Content-Length required")
        if not length.strip().isdigit():
            raise HttpError(400, "Bad Content-Length", detail=f"'{length}' is not a byte count.")
        length = int(length)
        if length > MAX_BODY_BYTES:
            raise HttpError(413, "The body is too large",
                            detail=f"{length} bytes; at most {MAX_BODY_BYTES} are accepted.",
                            fix="Send the release's metadata only.")
        return self.rfile.read(length)

    def _fail(self, error):
        # The body may be unread; the connection cannot be reused.
        self.close_connection = True
        self._send(error.status, error.body, error.headers)

    def _send(self, status, body, headers=()):
        data = json.dumps(body, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.send_header("X-Content-Type-Options", "nosniff")
        for name, value in headers:
            self.send_header(name, value)
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)
