"""The Palettor without a language model: it reads the request as a release brief
(brief.py), follows the session's edits to it (followup.py) and answers with a concept
whose prompt steers the painter (concept.py)."""
from dataclasses import dataclass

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


def _release_words(brief):
    """"a melancholic synthwave album cover" and the like."""
    words = [*brief.moods[:2], *(genre_name(g) for g in brief.genres[:2]), KIND_NOUNS[brief.kind]]
    text = " ".join(words)
    return ("an " if text[0].lower() in "aeiou" else "a ") + text


def _named(brief):
    """How a reply names the release: "Night Drive by The Midnight"."""
    name = brief.title
    if brief.artist:
        name = f"{name} by {brief.artist}" if name else f"{brief.artist}'s release"
    if brief.album and brief.album != brief.title:
        name = f"{name} (from {brief.album})" if name else f"a track from {brief.album}"
    return name


def _opening(step):
    brief, name = step.brief, _named(step.brief)
    if step.kind == "edit":
        labels = [c.label for c in step.changes if c.label] or ["New"]
        label = ", ".join([labels[0]] + [l[0].lower() + l[1:] for l in labels[1:]])
        genre = genre_name(brief.genres[0] if brief.genres else brief.look)   # the record's, not the new look's
        target = name or "the " + " ".join(w for w in (genre, KIND_NOUNS[brief.kind]) if w)
        return f"{label} take on {target}: {'; '.join(c.note for c in step.changes)}."
    if name:
        return f"Here's a concept for {name}, {_release_words(brief)}:"
    if brief.genres or brief.moods or brief.kind != "unknown":
        return f"Here's a concept for {_release_words(brief)}:"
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
