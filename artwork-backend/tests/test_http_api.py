"""The studio HTTP API, against the real backend serving on a free loopback port."""
import http.client
import json
import socket
import threading
from pathlib import Path

import pytest
from PIL import Image, ImageChops

from fakes import FakeSdapi
from harness import BackendProcess


def start_http_backend(data_dir, **env):
    backend = BackendProcess(data_dir, {"ARTWORK_HTTP_PORT": "0", "ARTWORK_LOG_LEVEL": "INFO", **env})
    backend.port = int(backend.wait_log(r"HTTP API on http://127\.0\.0\.1:(\d+)").group(1))
    return backend


@pytest.fixture(scope="module")
def served(tmp_path_factory):
    backend = start_http_backend(tmp_path_factory.mktemp("http"))
    yield backend
    backend.close()


def request(port, method, path, body=None, headers=None, host=None):
    """(status, decoded JSON body) of one request; `body` as bytes is sent as is."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    try:
        connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
        connection.putheader("Host", host or f"127.0.0.1:{port}")
        headers = dict(headers or {})
        if body is not None and not isinstance(body, bytes):
            body = json.dumps(body).encode()
            headers.setdefault("Content-Type", "application/json")
        if body is not None:
            headers.setdefault("Content-Length", str(len(body)))
        for name, value in headers.items():
            connection.putheader(name, value)
        connection.endheaders(body)
        response = connection.getresponse()
        return response.status, json.loads(response.read())
    finally:
        connection.close()


def accepts_connections(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=5).close()
        return True
    except (ConnectionRefusedError, ConnectionResetError):  # reset: closed while connecting
        return False


def test_health_answers_the_applications_probe(served):
    # The application probes http://localhost:8420/health.
    status, body = request(served.port, "GET", "/health", host=f"localhost:{served.port}")
    assert status == 200
    assert body == {"status": "ok", "version": body["version"], "engine": "procedural", "job_running": False}
    assert body["version"]


RELEASES = {
    "track": {"title": "Midnight Drive", "artist": "Neon Tides", "album": "Night Roads", "genre": "synthwave",
              "mood": "nostalgic"},
    "album": {"title": "Embers", "artist": "Ash Choir", "genre": "metal", "mood": "aggressive",
              "description": "a burning cathedral at night"},
    "artist": {"artist": "Lena Park", "genre": "jazz", "mood": "intimate"},
}


@pytest.mark.parametrize("kind", ["track", "album", "artist"])
def test_studio_endpoint_stores_the_artwork_with_its_overlay(served, kind):
    release = RELEASES[kind]
    status, item = request(served.port, "POST", f"/studio/{kind}-artwork",
                           {**release, "size": 192, "seed": 11, "overlay": True})
    assert status == 200, item
    assert (item["width"], item["height"], item["seed"], item["layout"]) == (192, 192, 11, kind)
    for word in (release.get("title"), release["genre"], release["mood"]):
        assert word is None or word in item["prompt"]
    # A person's name stays out of the prompt (a model would imitate them); it is lettered and tagged.
    assert release["artist"] not in item["prompt"] and f"artist:{release['artist']}" in item["tags"]
    assert "kept free for the" in item["prompt"]  # room for the text on the cover
    assert {"studio", f"studio:{kind}", f"genre:{release['genre']}", "overlay", f"layout:{kind}"} <= set(item["tags"])

    gallery = {i["id"]: i for i in served.call("get_gallery")}
    assert gallery[item["id"]]["image_path"] == item["image_path"]
    clean = gallery[item["source_id"]]
    assert "overlay" not in clean["tags"] and clean["prompt"] == item["prompt"]
    with Image.open(item["image_path"]) as lettered, Image.open(clean["image_path"]) as plain:
        assert lettered.size == (192, 192)
        # The text sits in the lower part of every layout.
        lower = (0, 120, 192, 192)
        assert ImageChops.difference(lettered.convert("RGB").crop(lower), plain.convert("RGB").crop(lower)).getbbox()


def test_studio_without_overlay_stores_one_clean_item(served):
    before = len(served.call("get_gallery"))
    status, item = request(served.port, "POST", "/studio/track-artwork", {"title": "Tide", "size": 96})
    assert status == 200 and "source_id" not in item and "overlay" not in item["tags"]
    assert isinstance(item["seed"], int) and Path(item["image_path"]).is_file()
    assert len(served.call("get_gallery")) == before + 1


REJECTIONS = [
    # (what, method, path, headers, body, status, words of the answer)
    ("a form body", "POST", "/studio/track-artwork", {"Content-Type": "application/x-www-form-urlencoded"},
     b"title=x", 415, "application/json"),
    ("no content type", "POST", "/studio/track-artwork", {}, b'{"title": "x"}', 415, "application/json"),
    ("an oversized body", "POST", "/studio/track-artwork", {"Content-Type": "application/json"},
     json.dumps({"title": "x", "description": "y" * 70_000}).encode(), 413, "too large"),
    ("chunked body", "POST", "/studio/track-artwork",
     {"Content-Type": "application/json", "Transfer-Encoding": "chunked"}, b'e\r\n{"title": "x"}\r\n0\r\n\r\n',
     411, "Content-Length"),
    ("bad JSON", "POST", "/studio/album-artwork", {"Content-Type": "application/json"}, b'{"title": ',
     400, "not valid JSON"),
    ("a JSON array", "POST", "/studio/album-artwork", {}, ["title"], 400, "JSON object"),
    ("a foreign Host", "GET", "/health", {"Host": "attacker.example:8420"}, None, 403, "Forbidden host"),
    ("another port", "GET", "/health", {"Host": "127.0.0.1:1"}, None, 403, "Forbidden host"),
    ("a web Origin", "POST", "/studio/track-artwork", {"Origin": "https://attacker.example"},
     {"title": "x"}, 403, "web pages"),
    ("a sandboxed page", "GET", "/health", {"Origin": "null"}, None, 403, "web pages"),
    ("a negative size", "POST", "/studio/track-artwork", {}, {"title": "x", "size": -5}, 400, "size"),
    ("a huge size", "POST", "/studio/track-artwork", {}, {"title": "x", "size": 100_000}, 400, "size"),
    ("a size as text", "POST", "/studio/track-artwork", {}, {"title": "x", "size": "big"}, 400, "size"),
    ("a negative seed", "POST", "/studio/track-artwork", {}, {"title": "x", "seed": -1}, 400, "seed"),
    ("a title of the wrong type", "POST", "/studio/track-artwork", {}, {"title": 42}, 400, "title"),
    ("a two-line title", "POST", "/studio/track-artwork", {}, {"title": "a\nb"}, 400, "single line"),
    ("no title", "POST", "/studio/album-artwork", {}, {"artist": "x"}, 400, "title"),
    ("no artist", "POST", "/studio/artist-artwork", {}, {"title": "x"}, 400, "artist"),
    ("overlay not a boolean", "POST", "/studio/track-artwork", {}, {"title": "x", "overlay": "yes"}, 400,
     "overlay"),
    ("an unknown path", "GET", "/studio", {}, None, 404, "Not found"),
    ("GET on a studio path", "GET", "/studio/track-artwork", {}, None, 405, "POST"),
]


@pytest.mark.parametrize("what, method, path, headers, body, status, words", REJECTIONS,
                         ids=[case[0] for case in REJECTIONS])
def test_bad_requests_are_refused_with_the_reason(served, what, method, path, headers, body, status, words):
    headers = dict(headers)
    host = headers.pop("Host", None)
    before = len(served.call("get_gallery"))
    answer_status, answer = request(served.port, method, path, body, headers, host=host)
    assert answer_status == status, answer
    assert words in json.dumps(answer)
    assert len(served.call("get_gallery")) == before


def test_one_job_at_a_time_across_http_and_json_rpc(tmp_path):
    sdapi = FakeSdapi(hold=True)
    backend = start_http_backend(tmp_path)
    try:
        backend.call("set_config", {"remote_server_url": sdapi.url})
        backend.call("set_image_backend", {"backend": "remote"})
        answers = []
        first = threading.Thread(target=lambda: answers.append(
            request(backend.port, "POST", "/studio/track-artwork", {"title": "Hold", "size": 64})))
        first.start()
        while not sdapi.bodies("/sdapi/v1/txt2img"):
            first.join(0.01)
        assert request(backend.port, "GET", "/health")[1]["job_running"] is True
        status, busy = request(backend.port, "POST", "/studio/album-artwork", {"title": "Second"})
        assert status == 409 and "already running" in busy["error"]
        assert backend.error("generate_image", {"prompt": "x", "width": 64, "height": 64})["code"] == -32002
        sdapi.release.set()
        first.join(30)
        assert answers[0][0] == 200 and answers[0][1]["model"] == "dreamshaper_8"
    finally:
        sdapi.release.set()
        sdapi.close()
        backend.close()


def test_end_of_input_lets_a_running_http_job_finish(tmp_path):
    sdapi = FakeSdapi(hold=True)
    backend = start_http_backend(tmp_path)
    try:
        backend.call("set_config", {"remote_server_url": sdapi.url})
        backend.call("set_image_backend", {"backend": "remote"})
        answers = []
        job = threading.Thread(target=lambda: answers.append(
            request(backend.port, "POST", "/studio/artist-artwork", {"artist": "Late", "size": 64})))
        job.start()
        while not sdapi.bodies("/sdapi/v1/txt2img"):
            job.join(0.01)
        backend.proc.stdin.close()  # the application quits
        while accepts_connections(backend.port):
            job.join(0.01)
        sdapi.release.set()
        job.join(30)
        assert backend.proc.wait(30) == 0
    finally:
        sdapi.release.set()
        sdapi.close()
        backend.close()
    assert answers, "the running request got no answer"
    status, item = answers[0]
    assert status == 200
    again = BackendProcess(tmp_path)
    try:
        assert item["id"] in [i["id"] for i in again.call("get_gallery")]
    finally:
        again.close()


def test_a_taken_port_is_logged_once_and_json_rpc_goes_on(tmp_path):
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    holder.listen()
    try:
        port = holder.getsockname()[1]
        backend = BackendProcess(tmp_path, {"ARTWORK_HTTP_PORT": str(port)})
        try:
            assert backend.call("ping")["status"] == "ok"
            backend.wait_log(r"HTTP API not started")
            assert sum("HTTP API" in line for line in backend.stderr_text) == 1
        finally:
            backend.close()
    finally:
        holder.close()
