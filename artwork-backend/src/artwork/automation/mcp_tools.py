"""The MCP server's tools: what an AI agent can do with Pictavia's gallery and engines."""
import base64
import json
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable

from ..composite import LAYOUTS, overlay_into_gallery, overlay_text_from
from ..engines.base import MAX_SIDE, MAX_STEPS, MIN_SIDE
from ..generation import MAX_SEED
from ..params import Params
from ..protocol import not_found
from ..templates import CATEGORIES, apply_template, list_templates
from .release import KINDS, MAX_DESCRIPTION, SINGLE_LINE_FIELDS
from .studio import DEFAULT_SIZE, order_from

ARTWORK_URI = "pictavia://artwork/"
MAX_PAGE = 100


def artwork_uri(artwork_id):
    return ARTWORK_URI + artwork_id


@dataclass
class ToolCall:
    arguments: Params
    request_id: object
    progress: Callable      # a jobs.Progress


@dataclass
class ToolResult:
    data: dict
    images: list = field(default_factory=list)    # (base64 PNG) image content
    artworks: list = field(default_factory=list)  # gallery items to link as resources

    def wire(self, links):
        """The tools/call result; `links`: the client reads resource_link
        content and structuredContent (protocol 2025-06-18 on)."""
        content = [{"type": "text", "text": json.dumps(self.data, ensure_ascii=False, indent=2)}]
        content += [{"type": "image", "data": data, "mimeType": "image/png"} for data in self.images]
        result = {"content": content, "isError": False}
        if links:
            content += [resource_link(item) for item in self.artworks]
            result["structuredContent"] = self.data
        return result


@dataclass(frozen=True)
class Tool:
    name: str
    title: str
    description: str
    properties: dict
    run: Callable           # (ToolCall) -> ToolResult
    required: tuple = ()
    read_only: bool = False

    @property
    def input_schema(self):
        schema = {"type": "object", "properties": self.properties, "additionalProperties": False}
        if self.required:
            schema["required"] = list(self.required)
        return schema

    def listing(self):
        return {"name": self.name, "title": self.title, "description": self.description,
                "inputSchema": self.input_schema,
                "annotations": {"title": self.title, "readOnlyHint": self.read_only, "destructiveHint": False}}


def resource_link(item):
    return {"type": "resource_link", "uri": artwork_uri(item["id"]), "name": Path(item["image_path"]).name,
            "title": item["prompt"][:80], "description": item["prompt"], "mimeType": "image/png"}


def with_uri(item):
    return {**item, "uri": artwork_uri(item["id"])}


def text(description, max_length=None, min_length=None, enum=None):
    schema = {"type": "string", "description": description}
    if max_length is not None:
        schema["maxLength"] = max_length
    if min_length is not None:
        schema["minLength"] = min_length
    if enum is not None:
        schema["enum"] = list(enum)
    return schema


def integer(description, minimum, maximum, default=None):
    schema = {"type": "integer", "description": description, "minimum": minimum, "maximum": maximum}
    if default is not None:
        schema["default"] = default
    return schema


def boolean(description, default=False):
    return {"type": "boolean", "description": description, "default": default}


SEED = integer("Seed for a repeatable picture; random when left out.", 0, MAX_SEED)


def build_tools(backend):
    gallery = backend.gallery

    def artwork_result(item, **extra):
        item = with_uri({**item, **extra})
        return ToolResult(item, artworks=[item])

    def generate_artwork(call):
        given = {k: v for k, v in call.arguments.raw.items() if v is not None}
        request = backend.generation.request_from(Params({"width": DEFAULT_SIZE, "height": DEFAULT_SIZE, **given}))
        made = backend.generation.generate(request, call.progress, call.request_id, tags=["mcp"])
        return artwork_result(gallery.get(made["gallery_id"]), generation_time=made["generation_time"],
                              engine=made["engine"])

    def generate_release_artwork(call):
        order = order_from(call.arguments.text("kind"), call.arguments)
        return artwork_result(backend.studio.make(order, call.request_id, call.progress))

    def search_gallery(call):
        p = call.arguments
        limit = p.integer("limit", required=False, default=20)
        offset = p.integer("offset", required=False, default=0)
        items, total = gallery.search(text=p.text("text", required=False, default=""),
                                      tags=p.text_list("tags", required=False, default=[]),
                                      min_rating=p.integer("min_rating", required=False, default=0),
                                      favorites_only=p.boolean("favorites_only", required=False, default=False),
                                      offset=offset, limit=limit)
        items = [with_uri(item) for item in items]
        return ToolResult({"items": items, "total_count": total, "offset": offset, "limit": limit})

    def get_artwork(call):
        artwork_id = call.arguments.text("id")
        item = gallery.get(artwork_id)
        if item is None:
            raise not_found("Artwork", artwork_id)
        item = with_uri(item)
        images = []
        if call.arguments.boolean("include_image", required=False, default=False):
            try:
                images.append(base64.b64encode(Path(item["image_path"]).read_bytes()).decode("ascii"))
            except OSError as exc:
                raise not_found("Image file of artwork", f"{artwork_id} ({exc.strerror})")
        return ToolResult(item, images=images, artworks=[item])

    def apply_text_overlay(call):
        p = call.arguments
        artwork_id, layout = p.text("id"), p.text("layout")
        source = gallery.get(artwork_id)
        if source is None:
            raise not_found("Artwork", artwork_id)
        lettering = overlay_text_from(Params({**p.raw, "title": p.text("title", required=False, default="")}))
        made, elapsed = overlay_into_gallery(gallery, source["image_path"], layout, lettering)
        return artwork_result(made, generation_time=elapsed, layout=layout, source_id=artwork_id)

    def templates(call):
        return ToolResult({"templates": list_templates(call.arguments.text("category", required=False))})

    def apply(call):
        values = call.arguments.text_map("values", required=False, default={})
        return ToolResult(apply_template(call.arguments.text("template_id"), values))

    release_fields = {name: text(f"The release's {name}.", limit) for name, limit in SINGLE_LINE_FIELDS.items()}
    release_fields["title"] = text("Title of the track or album; for an artist image, optional.", 200)
    release_fields["artist"] = text("Artist name; required for an artist image.", 200)
    overlay_fields = {name: text(f"{name.capitalize()} to set onto the picture.", 300)
                      for name in ("title", "artist", "album")}
    overlay_fields["genre"] = text("Genre to set onto the picture (album and artist layouts).", 100)

    return [
        Tool("generate_artwork", "Generate artwork from a prompt",
             "Paints a picture from an image prompt with Pictavia's current image engine and stores it in the "
             "gallery. Returns the gallery item: id, image_path (a PNG file), prompt, seed, width, height.",
             {"prompt": text("What to paint: subject, style, lighting, palette.", 8000, 1),
              "negative_prompt": text("What to keep out of the picture.", 8000),
              "width": integer("Width in pixels.", MIN_SIDE, MAX_SIDE, DEFAULT_SIZE),
              "height": integer("Height in pixels.", MIN_SIDE, MAX_SIDE, DEFAULT_SIZE),
              "steps": integer("Detail passes; the engine's default when left out.", 1, MAX_STEPS),
              "seed": SEED},
             generate_artwork, required=("prompt",)),
        Tool("generate_release_artwork", "Generate release artwork from metadata",
             "Makes cover art for a track or album, or an artist image, from the release's metadata the way "
             "Pictavia's art director would: genre, mood and title choose style, lighting and palette, and the "
             "picture leaves room for the title. With overlay, the title (and artist, album, genre) is set onto "
             "it in the matching layout; the clean picture stays in the gallery too.",
             {"kind": text("What the artwork is for.", enum=KINDS), **release_fields,
              "description": text("Free text: what the picture should show.", MAX_DESCRIPTION),
              "size": integer("Side of the square picture in pixels.", MIN_SIDE, MAX_SIDE, DEFAULT_SIZE),
              "seed": SEED,
              "overlay": boolean("Set the release's text onto the picture.")},
             generate_release_artwork, required=("kind",)),
        Tool("search_gallery", "Search the gallery",
             "Finds gallery items, newest first: every word of text must be in the prompt or a tag; every tag "
             "in tags must be on the item; min_rating and favorites_only filter further.",
             {"text": text("Words to find in prompts and tags.", 500),
              "tags": {"type": "array", "items": text("A tag, e.g. 'studio:album' or 'collection:Covers'.", 200),
                       "maxItems": 20, "description": "Tags the item must all have (case ignored)."},
              "min_rating": integer("Lowest rating, 0 to 5.", 0, 5, 0),
              "favorites_only": boolean("Only favourites."),
              "limit": integer("Items per page.", 1, MAX_PAGE, 20),
              "offset": integer("Items to skip.", 0, 2 ** 31 - 1, 0)},
             search_gallery, read_only=True),
        Tool("get_artwork", "Get a gallery item",
             "The details of one gallery item (prompt, seed, size, tags, rating, favourite) with its image: the "
             "PNG file path, a pictavia://artwork/{id} resource, and with include_image the picture itself.",
             {"id": text("The gallery item's id.", 100, 1),
              "include_image": boolean("Also return the PNG image inline.")},
             get_artwork, required=("id",), read_only=True),
        Tool("apply_text_overlay", "Set text onto artwork",
             "Sets a title, artist, album and genre onto a gallery item's picture in the track, album or artist "
             "layout and stores the result as a new gallery item.",
             {"id": text("The gallery item to letter.", 100, 1),
              "layout": text("track: title bottom left; album: artist on top, title below; artist: the name "
                             "large in the lower third.", enum=LAYOUTS),
              **overlay_fields},
             apply_text_overlay, required=("id", "layout")),
        Tool("list_templates", "List prompt templates",
             "Pictavia's prompt templates with their placeholders and default values.",
             {"category": text("Only this category.", enum=CATEGORIES)},
             templates, read_only=True),
        Tool("apply_template", "Apply a prompt template",
             "Fills a template's placeholders (missing ones take the defaults) and returns the prompt, ready for "
             "generate_artwork.",
             {"template_id": text("The template's id, from list_templates.", 100, 1),
              "values": {"type": "object", "additionalProperties": text("A placeholder's value.", 500),
                         "description": "Placeholder values, e.g. {\"genre\": \"jazz\"}."}},
             apply, required=("template_id",), read_only=True),
    ]
