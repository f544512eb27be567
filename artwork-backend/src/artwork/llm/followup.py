"""Follow-ups to a brief ("make it darker", "try a cyberpunk style", "add more contrast",
"more golden", "add rain", "without people", "call it Neon Rain"), and the brief a
conversation has arrived at.

    follow_up(brief, text) -> (Brief, [Change])
    conversation_step(history, message) -> Step
        Replays the user's messages of `history` ([{role, content}], oldest first), then
        reads `message`: a new brief, an edit of the previous one, or neither.

The brief is rebuilt from what the user wrote, so a session reads the same whichever
provider wrote the earlier replies.
"""
import re
from dataclasses import dataclass, replace

from ..engines.vocabulary import GENRES, MOODS, words_of
from .brief import (name_at, read_avoided, read_brief, read_kind, read_names, read_terms, subject_phrases,
                    wants_image)
from .concept import KIND_NOUNS, genre_name, join_words

MAX_TONE_STEPS = 2


@dataclass(frozen=True)
class Change:
    label: str   # names the new take: "Darker" take on Night Drive ("" when it has no adjective)
    note: str    # what changed, in a few words


PAINT_AGAIN = Change("Fresh", "the same brief, painted anew")


@dataclass(frozen=True)
class Step:
    kind: str            # "new", "edit" or "none"
    brief: object        # the Brief after the message (None before any)
    changes: tuple = ()


@dataclass(frozen=True)
class ToneEdit:
    pattern: object
    field: str
    step: int
    label: str
    note: str


def _words(pattern):
    return re.compile(pattern, re.I)


TONE_EDITS = (
    ToneEdit(_words(r"\b(?:darker|darken|dimmer|less light|more shadows?)\b"), "brightness", -1, "Darker",
             "deeper shadows and a lower-key palette"),
    ToneEdit(_words(r"\b(?:brighter|lighter|brighten|lighten|more light)\b"), "brightness", 1, "Brighter",
             "more light and a lifted palette"),
    ToneEdit(_words(r"\b(?:(?:more|higher|stronger|bolder|boost(?:\s+the)?|increase(?:\s+the)?)\s+contrast|"
                    r"high[- ]contrast|punchier|contrastier)\b"), "contrast", 1, "Higher-contrast",
             "brighter lights against deeper darks"),
    ToneEdit(_words(r"\b(?:(?:less|lower|softer|reduce(?:\s+the)?)\s+contrast|low[- ]contrast|flatter)\b"),
             "contrast", -1, "Softer", "gentler contrast and a hazier finish"),
    ToneEdit(_words(r"\b(?:more\s+(?:saturated|saturation|vivid|vibrant|colou?rful|colou?r)|saturate)\b"),
             "saturation", 1, "More vivid", "richer, more saturated colour"),
    ToneEdit(_words(r"\b(?:less\s+(?:saturated|saturation|vivid|colou?rful|colou?r)|desaturated?|"
                    r"(?:more\s+)?muted)\b"), "saturation", -1, "More muted", "quieter, desaturated colour"),
)
COMPARATIVES = {"moodier": "moody", "happier": "happy", "sadder": "sad", "dreamier": "dreamy", "calmer": "calm",
                "gloomier": "gloomy", "warmer": "warm", "colder": "cold", "cooler": "cold", "softer": "soft",
                "eerier": "eerie", "angrier": "angry", "grittier": "gritty"}
_STYLE = _words(r"\b(?:try|in|go|use|give it|make it|do it in|switch to|change it to|change to|with|about)\s+"
                r"(?:a\s+|an\s+|the\s+)?(?:more\s+)?([\w-]+(?:\s+[\w-]+)?)\s+"
                r"(?:style|look|aesthetic|vibe|version|feel|direction|treatment)\b")
_RETITLE = _words(r"\b(?:call it|rename it(?:\s+to)?|title it|retitle it|the title is|it'?s called|it is called|"
                  r"change the title to)\s+")
_ADD = _words(r"\b(?:add|put|include|throw in|bring in|with)\s+(?:some\s+|more\s+)*"
              r"(.+?)(?=$|[,;.!?]|\s+(?:and|but|then|please|to it|in it|instead)\b)")
_AGAIN = _words(r"\b(?:again|another (?:one|take|version|go|variation)|one more|re-?roll|retry|"
                r"(?:a\s+)?(?:new|different|other|another)\s+(?:version|style|look|take|direction)|variation)\b")
_INSTEAD = _words(r"\binstead\b")
_CUE = _words(r"^\W*(?:(?:ok|okay|great|nice|cool|good|love it|i love it|hmm+|hm|yes|yeah|now|and|also|but|"
              r"please|so|alright|perfect|wow|thanks|thank you|actually|instead|hmm|well)\b[\s,!.]*)*"
              r"(?:(?:can|could|would|will)\s+(?:you|we)\s+|let'?s\s+|maybe\s+|perhaps\s+|i'?d like\s+|"
              r"i want\s+)?"
              r"(?:please\s+)?"
              r"(?:make\s+(?:it|this|that|the)|try|add|put|include|more|less|no|without|remove|drop|lose|get rid|"
              r"change|switch|swap|go|turn|use|keep|call it|rename|retitle|title it|give it|again|another|"
              r"what about|how about|instead|with|just|bring|as an?)\b")
_GREETING = _words(r"^\s*(?:hi|hello|hey|yo|good (?:morning|evening|afternoon)|thanks|thank you)\b")
_THANKS = _words(r"^\s*(?:thanks|thank you)\b")


def is_follow_up_cue(message):
    return bool(_CUE.search(message) or _AGAIN.search(message)) or any(e.pattern.search(message) for e in TONE_EDITS)


def is_greeting(message):
    return bool(_GREETING.match(message)) and read_brief(message).is_empty() and not wants_image(message)


def is_thanks(message):
    return is_greeting(message) and bool(_THANKS.match(message))


def is_question(message):
    return message.strip().endswith("?") and not wants_image(message) and not is_follow_up_cue(message)


class _Edit:
    """A follow-up being read: each recognised ask is cut out of the text, so what is
    left over (genres, moods, colours, imagery) is read once at the end."""

    def __init__(self, brief, text):
        self.brief, self.text, self.changes = brief, text, []

    def change(self, label, note, **fields):
        self.brief = replace(self.brief, **fields)
        self.changes.append(Change(label, note))

    def cut(self, pattern, handle):
        """`handle` may return text to leave in place of the ask (default a clause break)."""
        self.text = pattern.sub(lambda match: handle(match) or ", ", self.text)


def _tone(edit, tone):
    def handle(_match):
        level = getattr(edit.brief, tone.field) + tone.step
        if abs(level) <= MAX_TONE_STEPS:
            edit.change(tone.label, tone.note, **{tone.field: level})
    edit.cut(tone.pattern, handle)


def _set_style(edit, look):
    if look and look != edit.brief.look and look != edit.brief.style:
        described = f"{genre_name(look)}, {GENRES[look].style}" if look in GENRES else look
        edit.change(genre_name(look).capitalize(), f"the look moves to {described}", style=look)


def _style(edit):
    def handle(match):
        words = match.group(1)
        genres, moods, _ = read_terms(words)
        if moods:
            _add_moods(edit, moods, words)
        _set_style(edit, genres[0] if genres else (words.lower() if not moods else ""))
    edit.cut(_STYLE, handle)


def _conflicts(new, old):
    a, b = MOODS.get(new), MOODS.get(old)
    return bool(a and b and a.brightness * b.brightness < 0 and min(abs(a.brightness), abs(b.brightness)) >= 0.3)


def _add_moods(edit, moods, said):
    for mood in moods:
        if mood in edit.brief.moods[:1]:
            continue
        kept = tuple(m for m in edit.brief.moods if m != mood and not _conflicts(mood, m))
        comparative = next((w for w in words_of(said) if COMPARATIVES.get(w) == mood), "")
        edit.change(comparative.capitalize() or f"More {mood}", f"now {mood}", moods=(mood,) + kept)


def _comparatives(edit):
    def handle(match):
        _add_moods(edit, (COMPARATIVES[match.group(0).lower()],), match.group(0))
    edit.cut(_words(r"\b(?:" + "|".join(COMPARATIVES) + r")\b"), handle)


def _avoid(edit):
    avoided, edit.text = read_avoided(edit.text)
    for item in avoided:
        if item in edit.brief.avoid:
            continue
        gone = set(words_of(item))
        b = edit.brief
        edit.change("", f"without {item}", avoid=b.avoid + (item,),
                    subjects=tuple(s for s in b.subjects if not gone & set(words_of(s))),
                    extras=tuple(s for s in b.extras if not gone & set(words_of(s))),
                    colours=tuple(c for c in b.colours if c not in gone),
                    moods=tuple(m for m in b.moods if m not in gone))


def _add(edit):
    def handle(match):
        phrases = subject_phrases(match.group(1))
        for phrase in phrases:
            if phrase not in edit.brief.subjects + edit.brief.extras:
                edit.change("", f"added {phrase}", extras=edit.brief.extras + (phrase,))
        return None if phrases else f", {match.group(1)}, "   # colours or moods: read with the rest
    edit.cut(_ADD, handle)


def _names(edit):
    match = _RETITLE.search(edit.text)
    if match:
        title, end = name_at(edit.text, match.end(), lowercase=True)
        edit.text = edit.text[:match.start()] + ", " + edit.text[end:]
        if title and title != edit.brief.title:
            edit.change("", f"now titled {title}", title=title)
    names = read_names(edit.text)
    if names.title and names.title != edit.brief.title:
        edit.change("", f"now titled {names.title}", title=names.title)
    if names.artist and names.artist != edit.brief.artist:
        edit.change("", f"credited to {names.artist}", artist=names.artist)
    edit.text = names.rest()
    kind = read_kind(edit.text)
    if kind != "unknown" and kind != edit.brief.kind:
        edit.change("", f"now a {KIND_NOUNS[kind]}", kind=kind)


def _leftovers(edit, replacing):
    genres, moods, colours = read_terms(edit.text)
    if genres:
        _set_style(edit, genres[0])
    _add_moods(edit, moods, edit.text)
    new_colours = [c for c in colours if c not in edit.brief.colours[:1]]
    if new_colours:
        kept = () if replacing else tuple(c for c in edit.brief.colours if c not in new_colours)
        more = re.search(rf"\bmore\s+{re.escape(new_colours[0])}\b", edit.text, re.I)
        label = f"More {new_colours[0]}" if more else new_colours[0].capitalize()
        edit.change(label, f"{join_words(new_colours)} {'lead' if len(new_colours) > 1 else 'leads'} the palette",
                    colours=tuple(new_colours) + kept)
    phrases = [p for p in subject_phrases(edit.text) if p not in edit.brief.subjects + edit.brief.extras]
    if phrases and replacing:
        edit.change("", "now showing " + " and ".join(phrases), subjects=tuple(phrases), extras=())
    elif phrases:
        edit.change("", "added " + " and ".join(phrases), extras=edit.brief.extras + tuple(phrases))


def follow_up(brief, text):
    """The brief with the asks of `text` applied, and what changed."""
    edit = _Edit(brief, text)
    replacing = bool(_INSTEAD.search(text))
    again = bool(_AGAIN.search(text))
    edit.cut(_AGAIN, lambda match: None)
    for tone in TONE_EDITS:
        _tone(edit, tone)
    _avoid(edit)
    _style(edit)
    _comparatives(edit)
    _names(edit)
    _add(edit)
    _leftovers(edit, replacing)
    if not edit.changes and again:
        edit.changes.append(PAINT_AGAIN)
    return edit.brief, edit.changes


def _starts_release(fresh, message):
    if is_follow_up_cue(message):
        return False
    content = fresh.genres or fresh.subjects or fresh.moods or fresh.colours
    return bool(fresh.title) or bool((fresh.kind != "unknown" or wants_image(message)) and content)


def advance(previous, message):
    """What `message` does to the brief so far."""
    fresh = read_brief(message)
    if previous is None or previous.is_empty():
        # "make it darker" with nothing to darken yet asks for a brief instead.
        tone_only = is_follow_up_cue(message) and not (fresh.title or fresh.artist or fresh.genres
                                                       or fresh.subjects or fresh.colours)
        return Step("none", previous) if fresh.is_empty() or tone_only else Step("new", fresh)
    if _starts_release(fresh, message):
        return Step("new", fresh)
    edited, changes = follow_up(previous, message)
    return Step("edit", edited, tuple(changes)) if changes else Step("none", previous)


def answered_without_concept(message):
    """Greetings, and questions the persona answers in words (see offline.reply)."""
    if is_greeting(message):
        return True
    if not is_question(message):
        return False
    fresh = read_brief(message)
    return bool(fresh.genres) or fresh.is_empty()


def conversation_step(history, message):
    brief = None
    for entry in history:
        content = entry.get("content")
        if entry.get("role") == "user" and isinstance(content, str) and not answered_without_concept(content):
            brief = advance(brief, content).brief
    return advance(brief, message)
