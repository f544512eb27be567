"""The MCP server (zorbel-pictavia-mcp): the official TypeScript client as the reference peer,
and a small driver over pipes for the protocol's corners."""
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

from harness import ROOT, BackendProcess, RpcFailure

LAUNCHER = ROOT / ".venv" / "bin" / "zorbel-pictavia-mcp"
CLIENT = Path(__file__).parent / "mcp-client"
TOOLS = ["apply_template", "apply_text_overlay", "generate_artwork", "generate_release_artwork", "get_artwork",
         "list_templates", "search_gallery"]


class McpProcess(BackendProcess):
    def __init__(self, data_dir, version="2025-06-18"):
        super().__init__(data_dir, module="artwork.automation.mcp_server")
        self.initialized = self.initialize(version)
        self.send_raw('{"jsonrpc":"2.0","method":"notifications/initialized"}\n')

    def initialize(self, version):
        return self.call("initialize", {"protocolVersion": version, "capabilities": {},
                                        "clientInfo": {"name": "pytest", "version": "1"}})

    def tool(self, name, **arguments):
        return self.call("tools/call", {"name": name, "arguments": arguments})

    def item(self, name, **arguments):
        result = self.tool(name, **arguments)
        assert result["isError"] is False, result
        return json.loads(result["content"][0]["text"])


@pytest.fixture
def mcp(data_dir):
    proc = McpProcess(data_dir)
    yield proc
    proc.close()


@pytest.fixture(scope="module")
def shared_mcp(tmp_path_factory):
    proc = McpProcess(tmp_path_factory.mktemp("mcp"))
    yield proc
    proc.close()


def test_the_official_typescript_client_drives_the_installed_launcher(tmp_path):
    assert (CLIENT / "node_modules" / "@modelcontextprotocol" / "sdk").is_dir(), \
        "the MCP client is missing: scripts/setup installs it"
    run = subprocess.run([shutil.which("node"), str(CLIENT / "drive.mjs"), str(LAUNCHER), str(tmp_path)],
                         capture_output=True, text=True, timeout=120, env={"PATH": os.environ["PATH"]})
    assert run.returncode == 0, run.stderr
    seen = json.loads(run.stdout.splitlines()[-1])
    assert seen["server"]["name"] == "zorbel-pictavia-mcp" and seen["tools"] == TOOLS
    cover, painted, lettered = seen["cover"], seen["painted"], seen["lettered"]
    assert {"studio:album", "genre:metal", "overlay", "layout:album"} <= set(cover["tags"])
    assert "Embers" in cover["prompt"] and (cover["width"], cover["seed"]) == (128, 5)
    assert (painted["width"], painted["height"]) == (96, 64)
    assert seen["found"] == [cover["id"]]
    assert seen["inlineImageBytes"] == Path(painted["image_path"]).stat().st_size
    assert lettered["source_id"] == painted["id"] and "layout:track" in lettered["tags"]
    assert seen["templates"] == ["album-cinematic", "album-minimal", "album-vintage"]
    assert seen["appliedPrompt"].startswith("minimalist techno album cover")
    assert seen["unknownTool"] == seen["badArguments"] == seen["unknownArgument"] == -32602
    assert seen["missingItemIsError"] is True and seen["missingResource"] == -32002
    assert seen["unsupported"] == seen["methodNotFound"]

    # Nothing but HOME set: the gallery is the one the application's backend uses there.
    backend = BackendProcess(tmp_path / ".local" / "share" / "pictavia")
    try:
        ids = {item["id"] for item in backend.call("get_gallery")}
    finally:
        backend.close()
    assert {cover["id"], cover["source_id"], painted["id"], lettered["id"]} == ids


@pytest.mark.parametrize("requested, answered", [("2025-06-18", "2025-06-18"), ("2025-03-26", "2025-03-26"),
                                                 ("2024-11-05", "2024-11-05"), ("2099-01-01", "2025-06-18")])
def test_initialize_negotiates_the_protocol_version(shared_mcp, requested, answered):
    result = shared_mcp.initialize(requested)
    assert result["protocolVersion"] == answered
    assert result["serverInfo"]["name"] == "zorbel-pictavia-mcp" and "tools" in result["capabilities"]


def test_each_published_schema_is_what_the_server_enforces(shared_mcp):
    tools = shared_mcp.call("tools/list")["tools"]
    assert sorted(tool["name"] for tool in tools) == TOOLS
    wrong = {"string": 7, "integer": "seven", "boolean": "yes", "array": "a", "object": []}
    for tool in tools:
        schema = tool["inputSchema"]
        assert schema["type"] == "object" and schema["additionalProperties"] is False and tool["description"]
        assert set(schema.get("required", [])) <= set(schema["properties"])
        for name, prop in schema["properties"].items():
            with pytest.raises(RpcFailure) as refused:
                shared_mcp.tool(tool["name"], **{name: wrong[prop["type"]]})
            assert refused.value.code == -32602 and refused.value.data["param"] == name, (tool["name"], name)


@pytest.mark.parametrize("arguments, param", [
    ({"prompt": "x", "width": 5000}, "width"),
    ({"prompt": ""}, "prompt"),
    ({"width": 64}, "prompt"),
    ({"prompt": "x", "lora_paths": ["/etc/passwd"]}, "lora_paths"),
])
def test_bad_arguments_are_protocol_errors_naming_the_argument(shared_mcp, arguments, param):
    with pytest.raises(RpcFailure) as refused:
        shared_mcp.tool("generate_artwork", **arguments)
    assert refused.value.code == -32602 and refused.value.data["param"] == param


def test_an_older_client_gets_content_it_knows(data_dir):
    old = McpProcess(data_dir, version="2024-11-05")
    try:
        result = old.tool("generate_artwork", prompt="gold sun", width=64, height=64)
        assert "structuredContent" not in result
        assert [part["type"] for part in result["content"]] == ["text"]
        item = json.loads(result["content"][0]["text"])
        assert Path(item["image_path"]).is_file() and item["uri"] == f"pictavia://artwork/{item['id']}"
    finally:
        old.close()


def test_search_filters_by_text_tags_rating_and_favourites(mcp):
    sun = mcp.item("generate_artwork", prompt="golden sun over dunes", width=64, height=64)
    sea = mcp.item("generate_artwork", prompt="teal sea at night", width=64, height=64)
    cover = mcp.item("generate_release_artwork", kind="track", title="Sundown", genre="folk", size=64)
    # The application's backend on the same gallery rates and marks favourites.
    backend = BackendProcess(mcp.data_dir)
    try:
        backend.call("update_artwork", {"id": sea["id"], "rating": 4, "favorite": True})
        backend.call("update_artwork", {"id": cover["id"], "rating": 2})
    finally:
        backend.close()
    cases = [({}, [cover, sea, sun]), ({"text": "SUN"}, [cover, sun]), ({"text": "sun dunes"}, [sun]),
             ({"tags": ["GENRE:folk"]}, [cover]), ({"min_rating": 2}, [cover, sea]),
             ({"favorites_only": True}, [sea]), ({"text": "100%_"}, []), ({"limit": 1, "offset": 1}, [sea])]
    for arguments, expected in cases:
        found = mcp.item("search_gallery", **arguments)
        assert [item["id"] for item in found["items"]] == [item["id"] for item in expected], arguments
    assert mcp.item("search_gallery", limit=1)["total_count"] == 3


def test_progress_follows_the_clients_token(mcp):
    request_id = mcp.send("tools/call", {"name": "generate_release_artwork", "_meta": {"progressToken": "p1"},
                                         "arguments": {"kind": "album", "title": "Tides", "size": 64,
                                                       "overlay": True}})
    assert mcp.reply(request_id)["result"]["isError"] is False
    progress = [m["params"] for m in mcp.unmatched if m.get("method") == "notifications/progress"]
    assert progress and {p["progressToken"] for p in progress} == {"p1"}
    values = [p["progress"] for p in progress]
    assert values == sorted(set(values)) and values[-1] == 100 and all(p["total"] == 100 for p in progress)


def test_a_cancelled_request_stops_its_generation(mcp):
    request_id = mcp.send("tools/call", {"name": "generate_artwork", "_meta": {"progressToken": 9},
                                         "arguments": {"prompt": "storm", "width": 1536, "height": 1536,
                                                       "steps": 150}})
    mcp.wait_unmatched(1)
    mcp.send_raw(json.dumps({"jsonrpc": "2.0", "method": "notifications/cancelled",
                             "params": {"requestId": request_id, "reason": "user"}}) + "\n")
    result = mcp.reply(request_id)["result"]
    assert result["isError"] is True and "cancelled" in result["content"][0]["text"]
    assert mcp.item("search_gallery")["total_count"] == 0


def test_garbage_lines_are_answered_and_the_server_goes_on(mcp):
    garbage = [b"garbage\n", b"\xff\xfe\n", b"[]\n", b"{}\n", b'{"jsonrpc":"2.0","id":7}\n',
               b'{"jsonrpc":"2.0","id":8,"method":"tools/call","params":[1]}\n']
    for line in garbage:
        mcp.send_raw(line)
    codes = [m["error"]["code"] for m in mcp.wait_unmatched(4)]
    assert codes == [-32700, -32700, -32600, -32600]
    assert mcp.reply(7)["error"]["code"] == -32600 and mcp.reply(8)["error"]["code"] == -32602
    assert mcp.call("ping") == {}
    assert mcp.error("prompts/list")["code"] == -32601


def test_cmake_install_puts_a_launcher_that_needs_no_environment(tmp_path):
    backend = tmp_path / "artwork-backend"
    backend.mkdir()
    (backend / "src").symlink_to(ROOT / "src")
    venv = backend / ".venv"
    # A venv made beforehand (as by an earlier install) is kept; the launcher is added.
    subprocess.run([sys.executable, "-m", "venv", "--without-pip", "--system-site-packages", str(venv)],
                   check=True, env={**os.environ, "PYTHONPATH": ""})
    subprocess.run([shutil.which("cmake"), f"-DVENV={venv}", f"-DPYTHON={sys.executable}",
                    f"-DLAUNCHER={ROOT / 'launchers' / 'zorbel-pictavia-mcp'}",
                    "-P", str(ROOT.parent / "cmake" / "BackendVenv.cmake")], check=True, capture_output=True)
    launcher = venv / "bin" / "zorbel-pictavia-mcp"
    assert os.access(launcher, os.X_OK)
    request = {"jsonrpc": "2.0", "id": 1, "method": "tools/call",
               "params": {"name": "list_templates", "arguments": {"category": "artist"}}}
    run = subprocess.run([str(launcher)], input=json.dumps(request) + "\n", capture_output=True, text=True,
                         timeout=60, env={"HOME": str(tmp_path)})
    reply = json.loads(run.stdout)
    assert [t["id"] for t in reply["result"]["structuredContent"]["templates"]] == ["artist-portrait",
                                                                                     "artist-banner"]
