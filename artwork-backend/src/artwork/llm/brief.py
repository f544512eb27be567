"""A release brief: what a request for artwork says about the release, read the way an
art director reads it, and the prompt that paints it.

    read_brief(text) -> Brief
        From a message such as "I need an album cover for a melancholic synthwave record
        called Night Drive": kind "album", title "Night Drive", genres ("synthwave",),
        moods ("melancholic",), and the colours, imagery and things to leave out it names.
    brief_from_metadata(title="", artist="", album="", genre="", mood="", text="", kind="album") -> Brief
        For callers that already hold the release's metadata. `kind` is "album", "track"
        (or "single"), "artist" or "unknown"; anything else raises ValueError.
    brief_prompt(brief) -> str, brief_negative_prompt(brief) -> str
        The image prompt for a brief: style, subject, lighting, composition and palette,
        worded so the procedural painter is steered by them too (see concept.py).

Follow-ups ("make it darker", "try a cyberpunk style") are applied in followup.py.
"""
import re
from dataclasses import dataclass, replace

from ..engines.vocabulary import COLOURS, GENRES, MOODS, read_prompt, words_of
from .concept import concept_of

KIND_NAMES = {"album": "album", "ep": "album", "lp": "album", "track": "track", "single": "track",
              "song": "track", "artist": "artist", "unknown": "unknown", "": "unknown"}

# Kind words, strongest first; "cover" alone means an album cover.
_ARTIST_KIND = re.compile(r"\b(artist|band|press|promo|profile)\s+(image|photo|picture|portrait|shot|pic)s?\b|"
                          r"\bprofile (picture|image|photo)\b|\bartist profile\b", re.I)
_RELEASE_KIND = re.compile(r"\b(single|track|song|album|ep|lp|record|vinyl|mixtape)\b", re.I)
_WEAK_KIND = [(re.compile(r"\b(portrait|headshot|avatar)\b", re.I), "artist"),
              (re.compile(r"\bcover\b", re.I), "album")]
_KIND_OF_WORD = {"single": "track", "track": "track", "song": "track"}

_INTENT = re.compile(r"\b(generate|create|make|draw|paint|design|render|imagine|visuali[sz]e|sketch|show me|"
                     r"give me|cover|artwork|image|picture|poster|banner|illustration)\b", re.I)

# Names: quoted text, a run of capitalised words, or (after "called") the words up to a break.
_QUOTED = re.compile(r"\"([^\"\n]{1,80})\"|\u201c([^\u201d\n]{1,80})\u201d|(?<!\w)'(\S[^'\n]{0,79})'(?!\w)")
_WORD = re.compile(r"\w[\w'\u2019&-]*|&")
_JOINING = {"of", "the", "and", "&", "a", "an", "in", "on", "to", "de", "la", "le", "y", "n", "at", "or"}
_NAME_BREAK = {"by", "with", "about", "featuring", "feat", "ft", "for", "that", "which", "where", "and",
               "but", "please", "so", "in", "as", "it", "make", "using"}
# Capitalised words that start a request rather than a name ("Album Cover For Night Drive").
_NOT_NAMES = {"i", "a", "an", "album", "cover", "art", "artwork", "single", "track", "song", "record", "ep",
              "lp", "for", "make", "create", "design", "need", "please", "my", "our", "new", "photo", "image",
              "picture", "portrait", "artist", "band", "hi", "hey", "hello", "can", "could", "would"}
_NAME_MARKER = re.compile(r"\b(?:called|titled|entitled|named|the title is|title:)\s+", re.I)
_ACT_MARKER = re.compile(r"\b(?:(?:my|our|the|a)\s+)?(?:band|project|group|duo|trio)\s+(?:(called|named|is)\s+)?|"
                         r"\b(?:the\s+)?(?:artist|musician|producer|singer|rapper)\s*(?:(called|named|is|:)\s*)?",
                         re.I)
_ALBUM_MARKER = re.compile(r"\b(?:from|off|on)\s+(?:the|my|our|her|his|their)\s+(?:album|ep|lp|record)\s+", re.I)
_KIND_TITLE = re.compile(r"\b(?i:album|single|track|ep|lp|record|song|mixtape)\s+(?=[A-Z0-9\"\u201c'])")
_BY = re.compile(r"\bby\s+", re.I)
_FOR_NAME = re.compile(r"\b(?i:for)\s+(?=[A-Z0-9])")
# "lit by", "inspired by the sea": not an artist.
_NOT_ARTIST_BEFORE_BY = re.compile(r"\b(inspired|influenced|lit|surrounded|framed|followed|illuminated|flanked|"
                                   r"shaped|touched|covered|backed|painted|drawn|made|driven|haunted)\s*$", re.I)

# A few words at most, so a long message cannot make the search slow.
_AVOID = re.compile(r"\b(?:without|no|minus|avoid|remove|lose|drop|get rid of|leave out)\s+"
                    r"(?:(?:any|the|a|an|more)\s+)*([\w'-]+(?:\s+(?!(?:and|but|with|please)\b)[\w'-]+){0,5})", re.I)
_CLAUSE_BREAK = re.compile(r"[,;.!?\n:()\u2014\u2013]+|\s-\s|\b(?:with|about|featuring|showing|depicting|"
                           r"inspired by|plus)\b", re.I)
_LEADIN = re.compile(r"^\s*(?:(?:please|so|now|ok|okay)\b\s*)*(?:(?:i|we)\b\s*)?(?:(?:'d|would)\b\s*)?"
                     r"(?:(?:need|want|like|looking for)\b\s*)?(?:(?:can|could|would)\s+you\b\s*)?(?:please\b\s*)?"
                     r"(?:(?:generate|create|make|draw|paint|design|render|imagine|sketch|show|give)\b\s*)?"
                     r"(?:(?:me|us)\b\s*)?", re.I)
# Words that carry no imagery of their own.
FILLER = {
    "i", "we", "me", "us", "you", "need", "want", "like", "would", "d", "please", "can", "could", "make",
    "create", "generate", "design", "draw", "paint", "render", "give", "show", "sketch", "imagine", "a", "an",
    "the", "some", "my", "our", "new", "debut", "next", "for", "of", "to", "it", "its", "it's", "is", "be",
    "that", "this", "something", "album", "cover", "art", "artwork", "record", "single", "track", "song", "ep",
    "lp", "vinyl", "mixtape", "image", "picture", "illustration", "poster", "photo", "portrait", "profile",
    "style", "styled", "look", "vibe", "vibes", "feel", "aesthetic", "mood", "palette", "colours", "colors",
    "tones", "theme", "version", "in", "on", "at", "and", "or", "with", "by", "about", "try", "go", "use", "do",
    "get", "let", "let's", "concept", "idea", "music", "band", "artist", "release", "also", "really", "very",
    "bit", "little", "kind", "sort", "more", "less", "much", "too", "so", "now", "just", "maybe", "ok", "okay",
    "looking", "sounding", "inspired", "piece", "one", "thing", "here", "there", "cover-art", "project",
    "collection", "compilation", "sound", "sounds", "beats", "tunes", "as", "instead", "again", "once",
    "actually", "how", "what", "about", "we",
    # chat around the request
    "thanks", "thank", "hi", "hello", "hey", "love", "great", "nice", "cool", "good", "perfect", "awesome", "yes",
    "yeah", "wow", "lovely",
}
_ARTICLES = {"a", "an", "the"}


@dataclass(frozen=True)
class Brief:
    kind: str = "unknown"   # "album", "track", "artist" or "unknown"
    title: str = ""
    artist: str = ""
    album: str = ""         # the album a track comes from
    genres: tuple = ()      # vocabulary genre keys; a genre the painter does not know keeps the user's word
    style: str = ""         # a chosen style: a genre's look replaces the record's ("cyberpunk"), others
                            # ("watercolour") are a rendering of it
    moods: tuple = ()
    colours: tuple = ()
    subjects: tuple = ()    # the user's own imagery, as phrases
    extras: tuple = ()      # imagery added later ("add rain"), kept beside the subject
    avoid: tuple = ()       # what to leave out; becomes the negative prompt
    brightness: int = 0     # follow-up steps, -2 .. 2
    contrast: int = 0
    saturation: int = 0

    @property
    def look(self):
        """The genre whose look leads the picture."""
        if self.style in GENRES:
            return self.style
        return self.genres[0] if self.genres else ""

    def is_empty(self):
        return not (self.title or self.artist or self.genres or self.style or self.moods or self.colours
                    or self.subjects or self.extras)


def wants_image(text):
    return bool(_INTENT.search(text))


def brief_prompt(brief):
    return concept_of(brief).prompt


def brief_negative_prompt(brief):
    return concept_of(brief).negative_prompt


def _dedupe(items):
    return tuple(dict.fromkeys(i for i in items if i))


def _is_capitalised(word):
    return word[:1].isupper() or word[:1].isdigit()


def name_at(text, start, lowercase=False, max_words=8):
    """The name that begins at text[start], and where it ends: quoted text, a run of
    capitalised words (joining words like "of" allowed inside), or with `lowercase` the
    words up to the next break. ("", start) when there is none."""
    quoted = _QUOTED.match(text, start)
    if quoted:
        return next(g for g in quoted.groups() if g).strip(), quoted.end()
    words, pos = [], start
    for match in _WORD.finditer(text, start):
        word, low = match.group(), match.group().lower()
        if text[pos:match.start()].strip() or not any(c.isalnum() for c in word):
            break   # punctuation ends a name
        pos = match.end()
        if not words:
            if not (_is_capitalised(word) or (lowercase and low not in _NAME_BREAK)):
                break
        elif _is_capitalised(words[0][0]):
            if word == "I" or not (_is_capitalised(word) or low in _JOINING):
                break
        elif low in _NAME_BREAK:
            break
        words.append((word, match.end()))
        if len(words) >= max_words:
            break
    if words and _is_capitalised(words[0][0]):
        while not _is_capitalised(words[-1][0]):
            words.pop()   # joining words only count between capitalised ones
    if not words:
        return "", start
    return " ".join(w for w, _ in words), words[-1][1]


def _strip_leading_non_names(name):
    words = name.split()
    while words and words[0].lower() in _NOT_NAMES:
        words.pop(0)
    return " ".join(words)


def _title_before(text, pos):
    """The capitalised run that ends just before `pos` ("Night Drive" in "for Night Drive by X")."""
    words = []
    for match in reversed(list(_WORD.finditer(text, 0, pos))):
        gap_end = words[0][0] if words else pos
        if text[match.end():gap_end].strip():
            break
        word = match.group()
        if not (_is_capitalised(word) or word.lower() in _JOINING):
            break
        words.insert(0, (match.start(), word))
    while words and not _is_capitalised(words[0][1]):
        words.pop(0)
    while words and words[0][1].lower() in _NOT_NAMES:
        words.pop(0)
    if not words:
        return "", pos
    return " ".join(w for _, w in words), words[0][0]


class _Names:
    """Title, artist and album found in a text, and the spans they took."""

    def __init__(self, text):
        self.text = text
        self.title = self.artist = self.album = ""
        self.spans = []

    def free(self, start, end):
        return all(end <= a or start >= b for a, b in self.spans)

    def take(self, field, start, name_start, lowercase=False, trim=False):
        name, end = name_at(self.text, name_start, lowercase=lowercase)
        if trim:
            name = _strip_leading_non_names(name)
        if not name or getattr(self, field) or not self.free(start, end):
            return False
        setattr(self, field, name.strip(" '\"\u201c\u201d"))
        self.spans.append((start, end))
        return True

    def rest(self):
        """The text without the names, each replaced by a clause break."""
        out, pos = [], 0
        for start, end in sorted(self.spans):
            out.append(self.text[pos:start])
            out.append(", ")
            pos = end
        out.append(self.text[pos:])
        return "".join(out)


def read_names(text):
    names = _Names(text)
    for m in _ACT_MARKER.finditer(text):
        names.take("artist", m.start(), m.end(), lowercase=bool(m.group(1) or m.group(2)), trim=True)
    for m in _ALBUM_MARKER.finditer(text):
        names.take("album", m.start(), m.end())
    by_at = None
    for m in _BY.finditer(text):
        before = text[max(0, m.start() - 20):m.start()]
        if not _NOT_ARTIST_BEFORE_BY.search(before) and names.take("artist", m.start(), m.end()):
            by_at = m.start()
    for m in _NAME_MARKER.finditer(text):
        names.take("title", m.start(), m.end(), lowercase=True)
    for m in _KIND_TITLE.finditer(text):
        names.take("title", m.end(), m.end(), trim=True)
    for m in _QUOTED.finditer(text):
        names.take("title", m.start(), m.start())
    named = "artist" if read_kind(text) == "artist" else "title"
    for m in _FOR_NAME.finditer(text):   # "a cover for Night Drive", "an artist image for DJ Nova"
        names.take(named, m.start(), m.end(), trim=True)
    if by_at is not None and not names.title:   # "Night Drive by The Midnight"
        title, start = _title_before(text, by_at)
        if title and names.free(start, by_at):
            names.title = title
            names.spans.append((start, by_at))
    return names


def read_kind(text):
    if _ARTIST_KIND.search(text):
        return "artist"
    release = _RELEASE_KIND.search(text)
    if release:
        return _KIND_OF_WORD.get(release.group(1).lower(), "album")
    for pattern, kind in _WEAK_KIND:
        if pattern.search(text):
            return kind
    return "unknown"


def read_avoided(text):
    """What the text asks to leave out ("without people"), and the text without those asks."""
    avoided = []
    for m in _AVOID.finditer(text):
        if any(w.lower() not in _ARTICLES for w in m.group(1).split()):
            avoided.append(m.group(1).strip().lower())
    return _dedupe(avoided), _AVOID.sub(", ", text)


def _imagery_words(words):
    return [w for w in words if w not in FILLER and w not in GENRES and w not in MOODS and w not in COLOURS]


def subject_phrases(text):
    """The user's own imagery: each clause that still says something once request words,
    genres, moods and colours are set aside ("rainy city at night", "misty mountains")."""
    phrases = []
    for clause in _CLAUSE_BREAK.split(text):
        clause = _LEADIN.sub("", clause, count=1).strip()
        if not _imagery_words(words_of(clause)):
            continue
        raw = clause.split()
        keep = [i for i, w in enumerate(raw) if words_of(w) and _imagery_words(words_of(w))]
        start, end = keep[0], len(raw)
        while end > start + 1 and not _imagery_words(words_of(raw[end - 1])):
            end -= 1
        while start > 0 and not all(w in FILLER and w not in _ARTICLES for w in words_of(raw[start - 1])):
            start -= 1   # keep the adjectives before the first image word ("misty mountains")
        if start > 0 and raw[start - 1].lower() in _ARTICLES:
            start -= 1
        phrase = " ".join(raw[start:end]).strip(" '\"")
        if phrase:
            phrases.append(phrase)
    return _dedupe(phrases)


def read_terms(text):
    """Genres, moods and colours named in `text`, in order."""
    reading = read_prompt(text)
    genres = _dedupe(w for w, _ in reading.genres)
    moods = _dedupe(w for w, _ in reading.moods)
    colours = _dedupe(w for w, _ in reading.colours)
    return genres, moods, colours


def read_brief(text):
    names = read_names(text)
    avoid, rest = read_avoided(names.rest())
    genres, moods, colours = read_terms(rest)
    return Brief(kind=read_kind(rest), title=names.title, artist=names.artist, album=names.album,
                 genres=genres, moods=moods, colours=colours, subjects=subject_phrases(rest), avoid=avoid)


def _known_or_own(text, known):
    """Vocabulary keys named in a metadata field, else the field itself ("shoegaze")."""
    own = text.strip().lower()
    return known or ((own,) if own else ())


def brief_from_metadata(title="", artist="", album="", genre="", mood="", text="", kind="album"):
    for name, value in (("title", title), ("artist", artist), ("album", album), ("genre", genre),
                        ("mood", mood), ("text", text), ("kind", kind)):
        if not isinstance(value, str):
            raise ValueError(f"{name} must be text")
    if kind.strip().lower() not in KIND_NAMES:
        raise ValueError(f'kind must be "album", "track", "single", "artist" or "unknown", not "{kind}"')
    base = read_brief(text) if text.strip() else Brief()
    genres = _known_or_own(genre, read_terms(genre)[0])
    moods = _known_or_own(mood, read_terms(mood)[1])
    return replace(base, kind=KIND_NAMES[kind.strip().lower()], title=title.strip() or base.title,
                   artist=artist.strip() or base.artist, album=album.strip() or base.album,
                   genres=_dedupe(genres + base.genres), moods=_dedupe(moods + base.moods))
