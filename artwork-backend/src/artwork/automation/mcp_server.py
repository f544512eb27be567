"""Pictavia's MCP server (`zorbel-pictavia-mcp`): the gallery and the image
engines for AI agents, over the Model Context Protocol on standard input and
output, one JSON-RPC message per line.

It is a program of its own: it opens the same gallery as the application's
backend (the same data directory) and paints with the same engine code, but
does not talk to a running application.
"""
import base64
import threading
from pathlib import Path

from .. import __version__
from ..dispatch import Registry
from ..jobs import Progress
from ..params import Params
from ..protocol import INVALID_PARAMS, RpcError, invalid_params
from ..rpc_server import OutputChannel, Server, configure_logging, protocol_stdout, serve_stdin
from .mcp_tools import ARTWORK_URI, MAX_PAGE, ToolCall, artwork_uri, build_tools
from .schema import check_arguments

# Newest first; a client asking for another gets the newest.
PROTOCOL_VERSIONS = ("2025-06-18", "2025-03-26", "2024-11-05")
RESOURCE_NOT_FOUND = -32002
SERVER_NAME = "zorbel-pictavia-mcp"
INSTRUCTIONS = (
    "Pictavia makes artwork for music releases. generate_release_artwork turns a track's, album's or artist's "
    "metadata into cover art (optionally with the title set onto it); generate_artwork paints any prompt. "
    "Every picture lands in Pictavia's gallery: search_gallery and get_artwork find it again, "
    "apply_text_overlay letters it, list_templates and apply_template give ready-made prompts.")


class Session:
    """What initialize agreed with the client."""

    def __init__(self):
        self._lock = threading.Lock()
        self._version = PROTOCOL_VERSIONS[0]

    def negotiate(self, requested):
        with self._lock:
            self._version = requested if requested in PROTOCOL_VERSIONS else PROTOCOL_VERSIONS[0]
            return self._version

    @property
    def links(self):
        """resource_link content and structuredContent came with 2025-06-18."""
        with self._lock:
            return self._version >= "2025-06-18"


class McpOutput(OutputChannel):
    """Progress of a tool call goes out as notifications/progress, only when
    the client asked for it with a progress token, and always increasing."""

    def __init__(self, stream):
        super().__init__(stream)
        self._watched = {}  # request id -> [token, last progress]
        self._watch_lock = threading.Lock()

    def watch(self, request_id, token):
        with self._watch_lock:
            self._watched[request_id] = [token, -1]

    def forget(self, request_id):
        with self._watch_lock:
            self._watched.pop(request_id, None)

    def progress(self, request_id, stage, percent, message):
        with self._watch_lock:
            watched = self._watched.get(request_id)
            if watched is None or percent <= watched[1]:
                return
            watched[1] = percent
            token = watched[0]
        self.send({"jsonrpc": "2.0", "method": "notifications/progress",
                   "params": {"progressToken": token, "progress": percent, "total": 100, "message": message}})


def tool_error(error):
    """A failure of the tool itself: a result the model reads, not a protocol error."""
    words = " ".join(part for part in (error.message + ".", error.detail, error.fix) if part)
    return {"content": [{"type": "text", "text": words}], "isError": True}


def build_registry(backend, output, session=None):
    session = session or Session()
    tools = {tool.name: tool for tool in build_tools(backend)}
    registry = Registry()

    def initialize(call):
        version = session.negotiate(call.params.text("protocolVersion", non_empty=True))
        return {"protocolVersion": version,
                "capabilities": {"tools": {"listChanged": False}, "resources": {"listChanged": False}},
                "serverInfo": {"name": SERVER_NAME, "title": "Pictavia", "version": __version__},
                "instructions": INSTRUCTIONS}

    def list_tools(call):
        return {"tools": [tool.listing() for tool in tools.values()]}

    def call_tool(call):
        name = call.params.text("name")
        tool = tools.get(name)
        if tool is None:
            raise RpcError(INVALID_PARAMS, f"Unknown tool: {name}", detail=f"There is no tool named '{name}'.",
                           fix=f"Use one of: {', '.join(tools)}.", param="name")
        arguments = call.params.raw.get("arguments")
        arguments = {} if arguments is None else arguments
        check_arguments(tool.input_schema, arguments)
        meta = call.params.raw.get("_meta")
        token = meta.get("progressToken") if isinstance(meta, dict) else None
        if isinstance(token, (str, int)) and not isinstance(token, bool):
            output.watch(call.request_id, token)
        try:
            result = tool.run(ToolCall(Params(arguments), call.request_id, Progress(output.progress, call.request_id)))
            return result.wire(session.links)
        except RpcError as exc:
            if exc.code == INVALID_PARAMS:
                raise
            return tool_error(exc)
        finally:
            output.forget(call.request_id)

    def list_resources(call):
        cursor = call.params.text("cursor", required=False, default="0")
        if not cursor.isdigit():
            raise invalid_params("cursor", "is not a cursor this server gave out")
        offset = int(cursor)
        items, total = backend.gallery.page(offset, MAX_PAGE)
        result = {"resources": [{"uri": artwork_uri(item["id"]), "name": f"{item['id']}.png",
                                 "title": item["prompt"][:80], "description": item["prompt"],
                                 "mimeType": "image/png"} for item in items]}
        if offset + len(items) < total:
            result["nextCursor"] = str(offset + len(items))
        return result

    def list_resource_templates(call):
        return {"resourceTemplates": [{
            "uriTemplate": ARTWORK_URI + "{id}", "name": "artwork", "title": "Gallery artwork",
            "description": "The PNG image of a gallery item, by its id.", "mimeType": "image/png"}]}

    def read_resource(call):
        uri = call.params.text("uri", non_empty=True)
        item = backend.gallery.get(uri[len(ARTWORK_URI):]) if uri.startswith(ARTWORK_URI) else None
        try:
            data = Path(item["image_path"]).read_bytes() if item else None
        except OSError:
            data = None
        if data is None:
            raise RpcError(RESOURCE_NOT_FOUND, "Resource not found", detail=f"No artwork image at {uri}.",
                           fix="Find artworks with search_gallery or resources/list.", uri=uri)
        return {"contents": [{"uri": uri, "mimeType": "image/png",
                              "blob": base64.b64encode(data).decode("ascii")}]}

    def cancelled(call):
        request_id = call.params.raw.get("requestId")
        if request_id is not None:  # without one, cancel(None) would stop any job
            backend.slot.cancel(request_id)

    registry.add("initialize", initialize)
    registry.add("notifications/initialized", lambda call: None)
    registry.add("notifications/cancelled", cancelled)
    registry.add("ping", lambda call: {})
    registry.add("tools/list", list_tools)
    # Painting takes a while: the loop keeps answering ping and cancellations.
    registry.add("tools/call", call_tool, background=True)
    registry.add("resources/list", list_resources)
    registry.add("resources/templates/list", list_resource_templates)
    registry.add("resources/read", read_resource, background=True)
    return registry


def main():
    configure_logging()
    from ..backend import Backend
    from ..settings import Settings

    settings = Settings.from_env()
    output = McpOutput(protocol_stdout())
    backend = Backend(settings)
    server = Server(build_registry(backend, output), output, settings.max_request_bytes,
                    on_shutdown=backend.shutdown)
    serve_stdin(server, backend)


if __name__ == "__main__":
    main()
