"""From a brief to a concept: subject, style, lighting, composition and palette, and the
prompt that carries them. The prompt is also what steers the procedural painter, so every
phrase here is worded to steer it only where it means to (tests/test_palettor.py reads
the tables back through the painter's vocabulary)."""
import colorsys
import random
from dataclasses import dataclass

from ..engines.scene import SKY_SUBJECTS, plan
from ..engines.vocabulary import COLOURS, GENRES, SUBJECTS, read_prompt, stable_hash, words_of

GENRE_NAMES = {"hiphop": "hip-hop", "lofi": "lo-fi", "drumandbass": "drum and bass", "edm": "EDM"}
KIND_PROMPTS = {"album": "album cover art", "track": "single cover art", "artist": "artist profile image",
                "unknown": ""}
KIND_NOUNS = {"album": "album cover", "track": "single cover", "artist": "artist image", "unknown": "artwork"}

# One phrase per painter element; each names its element and nothing else the painter reads.
ELEMENT_PHRASES = {
    "sun": "a low sun sinking into the horizon", "grid": "a glowing grid stretching to the horizon",
    "mountains": "layered mountain ridges", "stars": "a field of stars overhead", "moon": "a pale moon",
    "city": "a city skyline", "forest": "a dense pine forest", "water": "still water catching the light",
    "rain": "falling rain", "fire": "rising flames", "clouds": "drifting clouds", "smoke": "curling smoke",
    "desert": "rolling desert dunes", "abstract": "abstract forms of light",
}
# What a genre's cover usually shows, as (phrase, painter element or None).
MOTIFS = {
    "synthwave": (("a lone car on a glowing grid highway", "grid"), ("racing toward a striped sun", "sun"),
                  ("wireframe mountain ridges on the horizon", "mountains")),
    "cyberpunk": (("rain-slick streets", None), ("beneath a towering city skyline", "city"),
                  ("falling rain", "rain")),
    "jazz": (("a lone saxophone under a spotlight", None), ("curling smoke over a late-night club stage", "smoke")),
    "piano": (("a grand piano by a tall window", None),),
    "ambient": (("drifting clouds", "clouds"), ("over an endless horizon", None)),
    "lofi": (("a desk lamp glowing by a window", None), ("falling rain outside", "rain")),
    "metal": (("a jagged iron crown", None), ("wreathed in rising flames", "fire")),
    "folk": (("a dense pine forest", "forest"), ("beneath layered mountain ridges", "mountains")),
    "classical": (("ribbons of sheet music unfurling", None),),
    "orchestral": (("a lone figure before distant mountain ridges", "mountains"),),
    "hiphop": (("a city skyline seen from a rooftop", "city"),),
    "rap": (("a city skyline seen from a rooftop", "city"),),
    "trap": (("a city skyline seen from a rooftop", "city"),),
    "techno": (("a glowing grid of light", "grid"), ("inside a vast concrete hall", None)),
    "trance": (("beams of light", None), ("a field of stars", "stars")),
    "blues": (("a lone guitar on an empty porch", None), ("falling rain", "rain")),
    "country": (("an open road across wide plains", None), ("a low sun", "sun")),
    "indie": (("a quiet field", None), ("a low sun", "sun")),
    "reggae": (("palm leaves", None), ("a blazing sun", "sun")),
    "gothic": (("a ruined cathedral", None), ("a pale moon", "moon")),
    "cinematic": (("a lone figure facing layered mountain ridges", "mountains"),),
    "disco": (("a mirror ball scattering light", None), ("a field of stars", "stars")),
}
COMPOSITION_MOTIFS = {
    "horizon": "a wide open horizon", "cosmic": "a glowing orb in the void",
    "geometric": "interlocking angular shapes", "flow": "flowing ribbons of light",
    "shards": "shattered shards bursting from a single point",
}
# Light for the scene's elements, first match wins; each names only elements it needs.
LIGHTING = [
    ({"fire"}, "flickering firelight with glowing embers"),
    ({"city", "rain"}, "streetlights diffused through falling rain, reflections on wet pavement"),
    ({"sun", "grid"}, "a hot horizon backlight blooming through the haze"),
    ({"sun"}, "golden-hour backlight with long shadows"),
    ({"city"}, "glowing windows and reflections on wet pavement"),
    ({"moon"}, "cool moonlight with pale highlights"),
    ({"stars"}, "faint starlight and a glowing haze"),
    ({"water"}, "shimmering reflections across the water"),
    ({"rain"}, "diffused light through falling rain"),
    ({"forest"}, "dappled light through the trees"),
    ({"smoke"}, "a single spotlight cutting through the smoke"),
    ({"clouds"}, "diffused light through drifting clouds"),
]
LOW_KEY = "low-key light with deep shadows"
FALLBACK_LIGHTING = [(lambda m: m.brightness < -0.2, "dramatic " + LOW_KEY),
                     (lambda m: m.softness > 0.5, "gentle diffused light with a glowing haze"),
                     (lambda m: m.brightness > 0.2, "clear, even daylight"),
                     (lambda m: True, "balanced studio lighting")]
COMPOSITION = {
    "horizon": "low horizon line with layered depth",
    "cosmic": "a glowing focal point floating in a vast void",
    "geometric": "bold angular shapes balanced around the centre",
    "flow": "flowing forms that lead the eye across the frame",
    "shards": "explosive radiating composition from a single focal point",
}
# Covers leave the top free for the title that composite_image sets later.
FRAMING = {
    "album": "square album-cover framing with negative space across the top for the title",
    "track": "square single-cover framing with negative space across the top for the title",
    "artist": "portrait framing for an artist profile, uncluttered backdrop",
    "unknown": "",
}


@dataclass(frozen=True)
class PaletteMood:
    words: tuple        # the moods that call for it
    adjective: str      # a mood word itself, so the painter hears it too
    temperature: str    # "cool", "warm" or "" for either: which of a genre's colours suit it
    colours: tuple


PALETTE_MOODS = (
    PaletteMood(("melancholic", "melancholy", "sad", "somber", "sombre", "lonely", "wistful", "bittersweet",
                 "gloomy", "cold"), "muted", "cool", ("navy", "indigo", "silver")),
    PaletteMood(("dark", "moody", "haunting", "mysterious", "ominous", "eerie", "gritty", "heavy"), "shadowy", "",
                ("black", "crimson", "charcoal")),
    PaletteMood(("happy", "joyful", "sunny", "bright", "uplifting", "euphoric", "hopeful"), "vivid", "warm",
                ("yellow", "orange", "pink")),
    PaletteMood(("energetic", "aggressive", "intense", "chaotic", "epic", "angry", "vibrant", "colorful",
                 "colourful"), "vivid", "", ("red", "magenta", "cyan")),
    PaletteMood(("calm", "serene", "peaceful", "dreamy", "ethereal", "soft", "mellow", "chill"), "soft", "cool",
                ("lavender", "azure", "ivory")),
    PaletteMood(("romantic", "warm", "cosy", "cozy"), "warm", "warm", ("rose", "amber", "gold")),
    PaletteMood(("nostalgic", "vintage"), "vintage", "warm", ("sepia", "tan", "rust")),
    PaletteMood(("minimal", "minimalist"), "minimal", "", ("black", "white", "grey")),
)
# For a brief with no genre, mood or colour: a pleasant triad chosen by the subject.
DEFAULT_PALETTES = (("teal", "amber", "ivory"), ("indigo", "rose", "gold"), ("navy", "copper", "beige"),
                    ("violet", "turquoise", "white"), ("crimson", "charcoal", "silver"))
# Colour words that are not hues of their own.
_NOT_SIGNATURE = {"neon", "pastel", "black", "chrome"}
TONE_WORDS = {
    "brightness": {-2: ("darker", "shadowy"), -1: ("darker",), 1: ("brighter",), 2: ("brighter", "luminous")},
    "contrast": {-2: ("low-contrast", "hazy"), -1: ("low-contrast",), 1: ("high-contrast",),
                 2: ("high-contrast", "punchy")},
    "saturation": {-2: ("muted", "washed-out"), -1: ("muted",), 1: ("saturated",), 2: ("saturated", "vivid")},
}
QUALITY = "rich detail, high quality"


@dataclass(frozen=True)
class Concept:
    subject: str
    style: str
    lighting: str
    composition: str
    palette: str
    prompt: str
    negative_prompt: str


def genre_name(key):
    return GENRE_NAMES.get(key, key)


def join_words(words):
    words = list(words)
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


def elements_of(text):
    return read_prompt(text).subjects


def colour_name(rgb):
    return min(COLOURS, key=lambda n: sum((a - b) ** 2 for a, b in zip(COLOURS[n], rgb)))


def _temperature(name):
    hue, light, sat = colorsys.rgb_to_hls(*(c / 255 for c in COLOURS[name]))
    if sat < 0.35 or light > 0.85 or light < 0.12:
        return ""   # near-neutral: suits any mood
    degrees = hue * 360
    return "warm" if degrees < 70 or degrees >= 335 else "cool"


def signature_colours(look):
    """A genre's own colours by name, most saturated first."""
    if look not in GENRES:
        return []
    names = [colour_name(c) for c in sorted(GENRES[look].palette, key=sum)[1:]]
    names = [n for n in dict.fromkeys(names) if n not in _NOT_SIGNATURE]
    return sorted(names, key=lambda n: -colorsys.rgb_to_hls(*(c / 255 for c in COLOURS[n]))[2])


def palette_mood(moods):
    return next((p for m in moods for p in PALETTE_MOODS if m in p.words), None)


def tone_words(brief, field):
    level = max(-2, min(2, getattr(brief, field)))
    return TONE_WORDS[field].get(level, ())


def _avoided_elements(brief):
    return {SUBJECTS[w] for w in words_of(" ".join(brief.avoid)) if w in SUBJECTS}


def _motif(look, avoided):
    if look in MOTIFS:
        return [phrase for phrase, element in MOTIFS[look] if element not in avoided]
    if look in GENRES:
        return [ELEMENT_PHRASES[e] for e in GENRES[look].elements if e not in avoided]
    return []


def _subject(brief, composition_hint):
    avoided = _avoided_elements(brief)
    parts = list(brief.subjects)
    own = set(elements_of(" ".join(parts)))
    if not parts or (own and own <= SKY_SUBJECTS):
        parts += _motif(brief.look, avoided)   # "synthwave night drive" still needs the genre's ground
    if not parts:
        parts = [COMPOSITION_MOTIFS.get(composition_hint, ELEMENT_PHRASES["abstract"])]
    for extra in brief.extras:
        if set(words_of(extra)) <= set(SUBJECTS):   # "add rain": one of the painter's own elements
            new = [e for e in elements_of(extra) if e not in elements_of(" ".join(parts))]
            parts += [ELEMENT_PHRASES[e] for e in new]
        else:
            parts.append(extra)
    shown = set(elements_of(" ".join(parts)))
    for element in elements_of(brief.title):   # the title's imagery: "Night Drive" brings the night sky
        if element not in shown and element not in avoided:
            parts.append(ELEMENT_PHRASES[element])
    return ", ".join(parts)


def _style(brief):
    look, moods = brief.look, list(brief.moods)
    if look:
        parts = [genre_name(look)] + ([GENRES[look].style] if look in GENRES else [])
        others = [genre_name(g) for g in brief.genres if g != look]
        if others:
            parts.append(f"for a {join_words(others)} record")
    elif moods:
        parts = [f"{moods[0]} digital painting"]
        moods = moods[1:]
    else:
        parts = ["painterly digital illustration"]
    if brief.style and brief.style != look:
        parts.insert(0, f"{brief.style} style")
    if moods:
        parts.append(f"{join_words(moods)} mood")
    return ", ".join(parts)


def _lighting(brief, elements, mood):
    lighting = next((phrase for needs, phrase in LIGHTING if needs <= elements), None)
    if lighting is None:
        lighting = next(phrase for test, phrase in FALLBACK_LIGHTING if test(mood))
    elif mood.brightness < -0.2:
        lighting = f"{LOW_KEY}, {lighting}"
    return ", ".join((*tone_words(brief, "contrast"), lighting))


def _palette(brief, subject):
    family = palette_mood(brief.moods)
    refused = set(words_of(" ".join(brief.avoid)))
    names = [c for c in brief.colours if c not in refused][:3]
    wanted = family.temperature if family else ""
    suits = [n for n in signature_colours(brief.look) if not wanted or _temperature(n) in ("", wanted)]
    for name in suits[:2] + list(family.colours if family else ()) + suits[2:]:
        if len(names) < 3 and name not in names and name not in refused:
            names.append(name)
    if not names:
        names = list(DEFAULT_PALETTES[stable_hash("palette", subject) % len(DEFAULT_PALETTES)])
    words = [*tone_words(brief, "brightness"), *tone_words(brief, "saturation")]
    if family and family.adjective not in words:
        words.append(family.adjective)
    return " ".join(words + [join_words(names), "palette"])


def _title_clause(brief):
    if not brief.title:
        return ""
    return f'inspired by the title "{brief.title}"'


def concept_of(brief):
    """The concept for a brief; its prompt leads with the style so the painter takes the
    look (a style switch included) before any genre word in the user's own imagery."""
    hint = GENRES[brief.look].composition if brief.look in GENRES else ""
    subject = _subject(brief, hint)
    style = _style(brief)
    palette = _palette(brief, subject)
    mood_words = [*brief.moods, *tone_words(brief, "brightness"), *tone_words(brief, "saturation"), brief.look]
    mood = read_prompt(" ".join(mood_words)).mood()
    negative = ", ".join(brief.avoid)
    elements = set(plan(f"{style}, {subject}", negative, random.Random(0)).elements)
    lighting = _lighting(brief, elements, mood)
    parts = [KIND_PROMPTS[brief.kind], style, subject, lighting, palette, _title_clause(brief)]
    core = ", ".join(p for p in parts if p)
    scene = plan(core, negative, random.Random(stable_hash("concept", core)))
    composition = ", ".join(p for p in (COMPOSITION[scene.composition], FRAMING[brief.kind]) if p)
    prompt = ", ".join(p for p in (KIND_PROMPTS[brief.kind], style, subject, lighting, composition, palette,
                                   _title_clause(brief), QUALITY) if p)
    return Concept(subject=subject, style=style, lighting=lighting, composition=composition, palette=palette,
                   prompt=prompt, negative_prompt=negative)
