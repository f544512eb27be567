"""Release artwork in one job: prompt from metadata, generation, optional text
overlay, both stored in the gallery. Used by the HTTP API and the MCP server."""
import random
from dataclasses import dataclass

from ..composite import OverlayText, overlay_into_gallery
from ..engines.base import MAX_SIDE, MIN_SIDE, GenerationRequest
from ..generation import MAX_SEED
from ..jobs import Progress
from .release import Release, release_from, release_prompt

DEFAULT_SIZE = 1024


@dataclass(frozen=True)
class StudioOrder:
    release: Release
    size: int = DEFAULT_SIZE     # square: covers and profile images are square
    seed: object = None          # None: a random one
    overlay: bool = False        # set the release's text onto the picture


def order_from(kind, params):
    release = release_from(kind, params)
    return StudioOrder(release=release,
                       size=params.integer("size", required=False, default=DEFAULT_SIZE,
                                           minimum=MIN_SIDE, maximum=MAX_SIDE),
                       seed=params.integer("seed", required=False, minimum=0, maximum=MAX_SEED),
                       overlay=params.boolean("overlay", required=False, default=False))


def release_tags(release):
    tags = ["studio", f"studio:{release.kind}"]
    for name in ("genre", "mood"):
        value = getattr(release, name).lower()
        if value:
            tags.append(f"{name}:{value}")
    for name in ("artist", "album"):
        value = getattr(release, name)
        if value:
            tags.append(f"{name}:{value}")
    return tags


class Studio:
    def __init__(self, backend):
        self._generation = backend.generation
        self._gallery = backend.gallery
        self._slot = backend.slot

    def make(self, order, request_id, progress=None):
        """Generates and stores the artwork; with an overlay, the clean picture
        stays in the gallery too and the answer is the item with the text. The
        whole job holds the image slot, so it excludes any other image job."""
        progress = progress or Progress(lambda *report: None, request_id)
        release = order.release
        seed = random.SystemRandom().randint(0, MAX_SEED) if order.seed is None else order.seed
        request = GenerationRequest(prompt=release_prompt(release.kind, release), width=order.size,
                                    height=order.size, seed=seed)
        tags = release_tags(release)
        with self._slot.acquire(request_id, "generation") as token:
            made = self._generation.generate_holding(token, request, progress.sub(0, 90), tags)
            item = self._gallery.get(made["gallery_id"])
            result = {"generation_time": made["generation_time"], "engine": made["engine"]}
            if order.overlay:
                token.check()
                progress("overlay", 92, "Setting the title onto the artwork")
                text = OverlayText(title=release.title, artist=release.artist, album=release.album,
                                   genre=release.genre)
                item, elapsed = overlay_into_gallery(self._gallery, made["image_path"], release.kind, text, tags)
                result.update(layout=release.kind, source_id=made["gallery_id"],
                              generation_time=round(made["generation_time"] + elapsed, 3))
        progress("done", 100, "Artwork ready")
        return {**item, **result}
