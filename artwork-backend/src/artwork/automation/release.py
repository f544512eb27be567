"""Release metadata (title, artist, album, genre, mood) and the prompt made from it."""
from dataclasses import dataclass

from ..llm.brief import brief_from_metadata, brief_prompt
from ..protocol import invalid_params

KINDS = ("track", "album", "artist")
SINGLE_LINE_FIELDS = {"title": 200, "artist": 200, "album": 200, "genre": 100, "mood": 100}
MAX_DESCRIPTION = 2000


@dataclass(frozen=True)
class Release:
    kind: str
    title: str = ""
    artist: str = ""
    album: str = ""
    genre: str = ""
    mood: str = ""
    description: str = ""  # free text: what the caller wants to see


def release_from(kind, params):
    """Reads the metadata of a `kind` release from request params. A track
    needs its title, an album its title (or album name), an artist image the
    artist's name."""
    if kind not in KINDS:
        raise invalid_params("kind", f"must be one of {', '.join(KINDS)}")
    fields = {}
    for name, limit in SINGLE_LINE_FIELDS.items():
        value = params.text(name, required=False, default="", max_len=limit).strip()
        if any(ch < " " for ch in value):
            raise invalid_params(name, "must be a single line of text")
        fields[name] = value
    description = params.text("description", required=False, default="", max_len=MAX_DESCRIPTION)
    fields["description"] = " ".join(description.split())
    if kind == "album" and not fields["title"]:
        fields["title"] = fields["album"]
    needed = "artist" if kind == "artist" else "title"
    if not fields[needed]:
        raise invalid_params(needed, f"is required for {kind} artwork")
    return Release(kind=kind, **fields)


# The room each kind leaves for the text set onto it in the matching overlay layout (see
# composite.compose).
_ROOM = {
    "track": "an uncluttered lower third kept free for the title",
    "album": "calm bands at the top and bottom kept free for the artist name and title",
    "artist": "an open lower third kept free for the artist's name",
}
# Where the persona's brief places the title on a cover; the overlay layouts place it elsewhere.
_COVER_ROOM = "negative space across the top for the title"


def release_prompt(kind, release):
    """The image prompt for a release, read the way the art-director persona reads a request:
    genre, mood and the words of the title and description choose style, subject, lighting,
    composition and palette."""
    brief = brief_from_metadata(title=release.title, artist=release.artist, album=release.album,
                                genre=release.genre, mood=release.mood, text=release.description, kind=kind)
    prompt = brief_prompt(brief)
    room = _ROOM[kind]
    if _COVER_ROOM in prompt:
        return prompt.replace(_COVER_ROOM, room)
    return f"{prompt}, {room}"
