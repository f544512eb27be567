"""The Palettor without a language model: it reads the request as a release brief
(brief.py), follows the session's edits to it (followup.py) and answers with a concept
whose prompt steers the painter (concept.py)."""
from dataclasses import dataclass, replace

from ..engines.vocabulary import GENRES
from .brief import read_brief, wants_image
from .concept import KIND_NOUNS, colour_name, concept_of, genre_name, join_words
from .followup import (PAINT_AGAIN, Step, answered_without_concept, conversation_step, is_follow_up_cue,
                       is_greeting, is_thanks)

GREETING = ("I'm The Palettor, your art director for release artwork. Tell me about the music — genre, "
            "mood, colours, a place or an image it brings to mind — and I'll sketch a cover concept "
            "and paint it for you.")
OPEN_QUESTION = ("Good question. Give me the genre and mood of the release and I can suggest colours, "
                 "lighting and composition — or ask me to create a cover right away.")
THANKS = ("You're welcome! Ask for another take whenever you like: darker or brighter, another style, "
          "more contrast, a different colour.")
ASK_MORE = ("Tell me a little more: what genre is the music, and what mood or colours should the "
            "artwork carry? With that I can paint a concept.")


@dataclass(frozen=True)
class Answer:
    text: str
    prompt: str = ""            # set when an image is proposed
    negative_prompt: str = ""


def refine(idea):
    return concept_of(read_brief(idea)).prompt


def _release_words(brief, article="a"):
    """"a melancholic synthwave album cover" and the like."""
    text = " ".join([*brief.moods[:2], *(genre_name(g) for g in brief.genres[:2]), KIND_NOUNS[brief.kind]])
    if article == "a":
        article = "an" if text[0].lower() in "aeiou" else "a"
    return f"{article} {text}"


def _named(brief):
    """The release by name: "Night Drive by The Midnight", or the artist an image is for."""
    if brief.kind == "artist":
        return brief.artist
    if not brief.title:
        return ""
    name = f"{brief.title} by {brief.artist}" if brief.artist else brief.title
    return f"{name} (from {brief.album})" if brief.album and brief.album != brief.title else name


def _unnamed(brief, article):
    """The release without a title: "a dreamy pop single cover by Mira Sol"."""
    text = _release_words(brief, article)
    if brief.kind != "artist" and brief.artist:
        text += f" by {brief.artist}"
    if brief.album:
        text += f" from {brief.album}"
    return text


def _opening(step):
    brief, name = step.brief, _named(step.brief)
    if step.kind == "edit":
        labels = [c.label for c in step.changes if c.label] or ["New"]
        label = ", ".join([labels[0]] + [l[0].lower() + l[1:] for l in labels[1:]])
        # The record's genre names it, not a look tried on it.
        named = replace(brief, moods=(), genres=brief.genres[:1] or tuple(filter(None, [brief.look])))
        return f"{label} take on {name or _unnamed(named, 'the')}: {'; '.join(c.note for c in step.changes)}."
    if name:
        return f"Here's a concept for {name}, {_release_words(brief)}:"
    if brief.genres or brief.moods or brief.artist or brief.kind != "unknown":
        return f"Here's a concept for {_unnamed(brief, 'a')}:"
    return "Here's a concept for you:"


def _answer_in_words(message):
    genres = read_brief(message).genres
    if not genres:
        return OPEN_QUESTION
    genre = GENRES[genres[0]]
    names = list(dict.fromkeys(colour_name(c) for c in genre.palette))
    return (f"For {genre_name(genres[0])}, I'd lean on a {genre.style} look: think {join_words(names[:4])}. "
            f"Ask me for a cover and I'll paint a concept in that direction.")


def reply(message, history):
    """The persona's answer to `message`, with the earlier [{role, content}] `history`."""
    if is_greeting(message):
        return Answer(THANKS if is_thanks(message) else GREETING)
    if answered_without_concept(message):
        return Answer(_answer_in_words(message))
    step = conversation_step(history, message)
    if step.kind == "none":
        has_brief = step.brief is not None and not step.brief.is_empty()
        if has_brief and wants_image(message):   # "paint it": the brief so far, once more
            step = Step("edit", step.brief, (PAINT_AGAIN,))
        elif not has_brief and wants_image(message) and not is_follow_up_cue(message):
            step = Step("new", read_brief(message))
        else:
            return Answer(ASK_MORE)
    c = concept_of(step.brief)
    text = (f"{_opening(step)}\n\n"
            f"- **Subject:** {c.subject}\n- **Style:** {c.style}\n"
            f"- **Lighting:** {c.lighting}\n- **Composition:** {c.composition}\n"
            f"- **Palette:** {c.palette}")
    return Answer(text, c.prompt, c.negative_prompt)
