"""Release metadata (title, artist, album, genre, mood) and the prompt made from it."""
from dataclasses import dataclass

from ..llm import offline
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


# What the picture is, and the room it leaves for the text set onto it in the
# matching overlay layout (see composite.compose).
_FRAMING = {
    "track": ("square cover art for the {genre}track \"{title}\"{by}",
              "an uncluttered lower third kept free for the title"),
    "album": ("square album cover for the {genre}album \"{title}\"{by}",
              "calm bands at the top and bottom kept free for the artist name and title"),
    "artist": ("artist image for {artist}, a {genre}artist",
               "an open lower third kept free for the artist's name"),
}


def release_prompt(kind, release):
    """The image prompt for a release, read the way the art-director persona
    reads a request: genre, mood and the words of the title and description
    choose style, lighting, composition and palette."""
    idea = ", ".join(part for part in (release.description, release.title, release.album,
                                       release.genre, release.mood) if part)
    parts = offline.concept(idea)
    what, room = _FRAMING[kind]
    what = what.format(genre=f"{release.genre} " if release.genre else "", title=release.title,
                       artist=release.artist, by=f" by {release.artist}" if release.artist else "")
    if release.description:
        subject = release.description
    elif kind == "artist":
        subject = "an atmospheric portrait backdrop"
    else:
        subject = f"a scene that evokes \"{release.title}\""
    mood = f"{release.mood} mood" if release.mood else ""
    return ", ".join(part for part in (what, subject, mood, parts["style"], parts["lighting"],
                                       parts["composition"], parts["palette"], room) if part)
