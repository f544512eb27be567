"""The offline Palettor reads a request as a release brief, follows the session's
edits, and its prompts steer the painter. Conversations go over the wire, the way the
application sends them; the painter's scene is checked in process."""
import colorsys
import os
import random

import pytest

from artwork.engines.scene import plan
from artwork.engines.vocabulary import COLOURS, MOODS, read_prompt
from artwork.llm import concept, offline
from artwork.llm.brief import brief_from_metadata, brief_negative_prompt, brief_prompt, read_brief

NIGHT_DRIVE = "I need an album cover for a melancholic synthwave record called Night Drive"
HISTORY_LIMIT = 20


def converse(backend, messages, auto_generate=False):
    """Sends each message with the history the application builds; returns the last reply."""
    history = []
    for message in messages:
        history = (history + [{"role": "user", "content": message}])[-HISTORY_LIMIT:]
        result = backend.call("ask_artist", {"message": message, "history": history,
                                             "auto_generate": auto_generate})
        history.append({"role": "assistant", "content": result["text"]})
    return result


def _bullets(text):
    return text.split("\n\n", 1)[-1]


@pytest.mark.parametrize("messages, text_has, prompt_has, absent", [
    # First requests: the concept names the release and leaves room for the title.
    ([NIGHT_DRIVE], ["Night Drive", "melancholic synthwave album cover", "**Subject:** a lone car"],
     ["synthwave", "melancholic", "muted", "Night Drive", "negative space", "grid", "sun"],
     ["I need", "called Night Drive", "orange", "red,", "planet"]),
    (["Cover art for my single 'Glass Hearts' by Luna Vale, dreamy indie pop"],
     ["Glass Hearts by Luna Vale", "dreamy indie pop single cover"],
     ["Glass Hearts", "indie", "dreamy", "single-cover framing", "soft"], ["Cover art for", "'Glass"]),
    (["Artist photo for my band The Hollow Pines, folk, warm and nostalgic"],
     ["The Hollow Pines", "artist image"], ["folk", "warm", "portrait framing", "forest"],
     ["negative space", "Artist photo for"]),
    (["Make me an album cover for a dreamy ambient record about the sea"], ["dreamy ambient album cover"],
     ["ambient", "dreamy", "the sea", "water"], ["Make me"]),
    # Follow-ups change the previous concept and say what changed.
    ([NIGHT_DRIVE, "make it darker"], ["Darker take on Night Drive:"],
     ["synthwave", "melancholic", "darker", "Night Drive"], ["make it", "Here's a concept"]),
    ([NIGHT_DRIVE, "make it darker", "try a cyberpunk style"], ["Cyberpunk take on Night Drive:"],
     ["album cover art, cyberpunk", "synthwave", "melancholic", "darker", "city skyline", "Night Drive"],
     ["try a"]),
    ([NIGHT_DRIVE, "add more contrast"], ["Higher-contrast take on Night Drive:"],
     ["high-contrast", "synthwave", "melancholic"], ["add more"]),
    ([NIGHT_DRIVE, "make it darker", "make it darker"], ["Darker take on Night Drive:"],
     ["darker shadowy"], []),
    ([NIGHT_DRIVE, "make it darker", "make it brighter"], ["Brighter take on Night Drive:"],
     ["melancholic"], ["darker", "brighter"]),
    ([NIGHT_DRIVE, "thanks!", "what colours suit jazz?", "make it darker"], ["Darker take on Night Drive:"],
     ["synthwave"], ["jazz"]),
    (["Album cover for a jazz record", "how about a watercolour style?"],
     ["Watercolour take on the jazz album cover:"], ["watercolour style, jazz", "saxophone"], []),
    (["Can you design a cover for my new EP? It is called Paper Moons, dreamy bedroom pop",
      "actually make it a single", "the artist is Mira Sol"], ["take on Paper Moons by Mira Sol:"],
     ["single cover art", "dreamy", "pop"], []),
    ([NIGHT_DRIVE, "add rain"], ["take on Night Drive: added rain"], ["falling rain", "grid highway"], []),
    ([NIGHT_DRIVE, "call it Neon Rain"], ["take on Neon Rain: now titled Neon Rain"], ['"Neon Rain"'],
     ["Night Drive"]),
    (["a folk album cover with misty mountains", "make it more golden"], ["More golden take on the folk album"],
     ["golden", "misty mountains"], []),
    (["dark metal album cover with fire", "add more contrast"], ["Higher-contrast take on the metal album cover"],
     ["metal", "firelight", "high-contrast"], []),
    (["a techno album cover, a crowd of people dancing in a warehouse", "without people"],
     ["take on the techno album cover: without people"], ["techno", "grid"], ["crowd", "people"]),
    # Nothing to change yet: ask for a brief instead of painting a guess; chat stays chat.
    (["make it darker"], ["Tell me a little more"], None, []),
    ([NIGHT_DRIVE, "thanks!"], ["You're welcome"], None, []),
    (["what colours suit a lo-fi record?"], ["For lo-fi, I'd lean on"], None, []),
])
def test_conversation_carries_the_brief(shared_backend, messages, text_has, prompt_has, absent):
    result = converse(shared_backend, messages)
    assert result["provider"] == "offline"
    for words in text_has:
        assert words in result["text"]
    if prompt_has is None:
        assert "prompt" not in result
        return
    for words in prompt_has:
        assert words in result["prompt"]
    for words in absent:
        assert words not in result["prompt"] and words not in _bullets(result["text"])


@pytest.mark.parametrize("idea, carries, absent", [
    ("sad piano album, rainy city at night",
     ["sad", "piano", "rainy city at night", "falling rain", "muted", "navy", "negative space"],
     ["forest", "green", "tan", "neon"]),
    (NIGHT_DRIVE, ["synthwave", "melancholic", "muted", '"Night Drive"'], ["I need", "orange"]),
    ("energetic synthwave", ["synthwave", "energetic", "vivid"], ["muted"]),
    ("Cyberpunk city skyline", ["Cyberpunk city skyline", "cyberpunk, rain-slick"], ["negative space"]),
])
def test_refine_reads_the_same_brief(shared_backend, idea, carries, absent):
    refined = shared_backend.call("refine_prompt", {"rough_idea": idea})["refined_prompt"]
    for words in carries:
        assert words in refined
    for words in absent:
        assert words not in refined


def test_a_follow_up_is_repainted_and_leaves_out_what_was_refused(backend):
    result = converse(backend, [NIGHT_DRIVE, "make it darker and without the sun"], auto_generate=True)
    assert result["text"].startswith("Darker take on Night Drive:") and "without sun" in result["text"]
    assert os.path.isfile(result["image_path"]) and result["negative_prompt"] == "sun"
    assert "striped sun" not in result["prompt"]


# -- the painter's side ------------------------------------------------------

def _scene(prompt):
    return plan(prompt, "", random.Random(1))


def _palette_stats(scene):
    hls = [colorsys.rgb_to_hls(*(c / 255 for c in rgb)) for rgb in scene.palette]
    return sum(h[1] for h in hls) / len(hls), sum(h[2] for h in hls) / len(hls)


def _conversation(messages):
    history, answer = [], None
    for message in messages:
        answer = offline.reply(message, history)
        history += [{"role": "user", "content": message}, {"role": "assistant", "content": answer.text}]
    return answer


def test_the_painter_paints_synthwave_in_a_melancholic_palette():
    sad = _scene(offline.refine(NIGHT_DRIVE))
    plain = _scene(offline.refine("I need an album cover for a synthwave record called Night Drive"))
    lively = _scene(offline.refine("I need an album cover for an energetic synthwave record called Night Drive"))
    assert sad.reading.genres[0][0] == "synthwave" and sad.composition == "horizon"
    assert {"sun", "grid", "mountains"} <= sad.elements
    assert sad.mood.brightness < 0 and sad.mood.saturation < 0
    (sad_light, sad_sat), (_, plain_sat), (lively_light, _) = map(_palette_stats, (sad, plain, lively))
    assert sad_sat < plain_sat - 0.15 and sad_light < lively_light


def test_follow_ups_move_the_painter():
    steps = [NIGHT_DRIVE, "make it darker", "try a cyberpunk style", "add more contrast"]
    first, darker, cyberpunk, contrast = (_scene(_conversation(steps[:n]).prompt) for n in range(1, 5))
    assert _palette_stats(darker)[0] < _palette_stats(first)[0]
    assert darker.mood.brightness < first.mood.brightness
    assert cyberpunk.reading.genres[0][0] == "cyberpunk" and "city" in cyberpunk.elements
    assert contrast.mood.contrast > cyberpunk.mood.contrast


def test_refined_sad_piano_is_a_cool_muted_rainy_city():
    scene = _scene(offline.refine("sad piano album, rainy city at night"))
    assert scene.reading.genres[0][0] == "piano" and {"city", "rain"} <= scene.elements
    reds, blues = (sum(rgb[i] for rgb in scene.palette) for i in (0, 2))
    assert blues >= reds and _palette_stats(scene)[1] < 0.45


def _phrases():
    """Each phrase of the concept tables, the painter elements it may name and the genre it may."""
    for look, parts in concept.MOTIFS.items():
        yield from ((phrase, {element} - {None}, look) for phrase, element in parts)
    yield from ((phrase, {element}, "") for element, phrase in concept.ELEMENT_PHRASES.items())
    yield from ((phrase, needs, "") for needs, phrase in concept.LIGHTING)
    yield from ((phrase, set(), "") for _, phrase in concept.FALLBACK_LIGHTING)
    for table in (concept.COMPOSITION, concept.COMPOSITION_MOTIFS, concept.FRAMING, concept.KIND_PROMPTS):
        yield from ((phrase, set(), "") for phrase in table.values())


@pytest.mark.parametrize("phrase, elements, look", list(_phrases()))
def test_concept_phrases_steer_the_painter_only_where_meant(phrase, elements, look):
    reading = read_prompt(phrase)
    assert set(reading.subjects) <= elements
    assert not reading.colours and not reading.moods
    assert {word for word, _ in reading.genres} <= {look}


def test_palette_words_are_painter_words():
    for family in concept.PALETTE_MOODS:
        assert set(family.words) <= set(MOODS) and family.adjective in MOODS
        assert set(family.colours) <= set(COLOURS)
    assert {c for triad in concept.DEFAULT_PALETTES for c in triad} <= set(COLOURS)
    assert {w for levels in concept.TONE_WORDS.values() for words in levels.values() for w in words} <= set(MOODS)


@pytest.mark.parametrize("text, expected", [
    (NIGHT_DRIVE, {"kind": "album", "title": "Night Drive", "genres": ("synthwave",), "moods": ("melancholic",),
                   "subjects": ()}),
    ("Night Drive by The Midnight - album art, synthwave", {"title": "Night Drive", "artist": "The Midnight"}),
    ("Album Cover For Night Drive by The Midnight", {"title": "Night Drive", "artist": "The Midnight"}),
    ("an album titled \u201cSalt & Ash\u201d for an ambient project, grey and teal",
     {"title": "Salt & Ash", "genres": ("ambient",), "colours": ("grey", "teal")}),
    ("it's for my EP named Don't Look Back", {"kind": "album", "title": "Don't Look Back", "subjects": ()}),
    ("a track from the album Blue Hours by Sol, lofi",
     {"kind": "track", "album": "Blue Hours", "artist": "Sol", "title": "", "genres": ("lofi",)}),
    ("artist image for DJ Nova, techno", {"kind": "artist", "artist": "DJ Nova", "genres": ("techno",)}),
    ("a cover by the sea for a calm track", {"kind": "track", "artist": "", "subjects": ("the sea",)}),
    ("a misty forest at dawn, no people", {"colours": (), "subjects": ("a misty forest at dawn",),
                                           "avoid": ("people",)}),
    ("sad piano album, rainy city at night", {"genres": ("piano",), "moods": ("sad",),
                                              "subjects": ("rainy city at night",)}),
])
def test_brief_reading(text, expected):
    brief = read_brief(text)
    assert {field: getattr(brief, field) for field in expected} == expected


def test_brief_from_metadata_feeds_the_prompt():
    brief = brief_from_metadata(title="Night Drive", artist="The Midnight", genre="Synthwave", mood="Melancholic",
                                text="a car on an empty highway, no people", kind="single")
    prompt = brief_prompt(brief)
    assert (brief.kind, brief.artist, brief_negative_prompt(brief)) == ("track", "The Midnight", "people")
    for words in ("single cover art", "synthwave", "melancholic", "a car on an empty highway", '"Night Drive"'):
        assert words in prompt
    assert brief_from_metadata(genre="shoegaze").genres == ("shoegaze",)
    with pytest.raises(ValueError, match="kind"):
        brief_from_metadata(title="x", kind="poster")
