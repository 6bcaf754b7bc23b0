#!/usr/bin/env python3
"""The rich edit's RTF as a word processor reads it.

Each fixture (a document the word processor wrote, or one whose text
leaves its face and size to the document's defaults) is read and written
again by the rich edit's codec (rtf_rewrite); the word processor converts
both to HTML, flat ODF and plain text, and the two conversions must show
the same text with the same effects, highlight, lists and tables (from
HTML), each character in the face and size of its script (from flat ODF,
which keeps the Latin and the Asian properties apart), and the same
paragraphs (from plain text, a line each: a section or column break must
add none). A document typed in the
editor window must show the effects it was typed with.

usage: word_processor_check.py <rtf_rewrite> <fixture folder> <work folder>
"""
import html.parser
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

FIXTURES = ["word_processor.rtf", "word_processor_picture.rtf", "word_processor_chinese.rtf",
            "word_processor_breaks.rtf", "word_processor_columns.rtf", "default_face.rtf", "default_face_plain.rtf"]


class Runs(html.parser.HTMLParser):
    """Characters of the body with the effects, face and size in force,
    the kind of list and whether a table cell holds them."""

    EFFECTS = {"b": "bold", "i": "italic", "u": "underline", "strike": "strike", "s": "strike"}

    def __init__(self):
        super().__init__()
        self.stack = []
        self.chars = []
        self.images = 0
        self.in_body = False
        # What the text shows where the HTML states nothing.
        self.defaults = {"bold": False, "italic": False, "underline": False, "strike": False, "size": 12.0}

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.in_body = self.in_body or tag == "body"
        if tag == "img":
            self.images += 1
            return
        if tag in ("br", "col", "meta", "link"):
            return
        state = dict(self.stack[-1][1]) if self.stack else {}
        if tag in self.EFFECTS:
            state[self.EFFECTS[tag]] = True
        style = attrs.get("style", "")
        if "font-weight: normal" in style:
            state["bold"] = False
        if "font-style: normal" in style:
            state["italic"] = False
        # A decoration reaches the text inside whatever that text says.
        if "underline" in style:
            state["underline"] = True
        if "line-through" in style:
            state["strike"] = True
        if tag == "font" and "face" in attrs:
            state["face"] = attrs["face"].split(",")[0].strip()
        size = re.search(r"font-size: ([\d.]+)pt", style)
        if size:
            state["size"] = float(size.group(1))
        if tag in ("ul", "ol"):
            state["list"] = tag
        if tag == "td":
            state["cell"] = True
        self.stack.append((tag, state))

    def handle_endtag(self, tag):
        for i in range(len(self.stack) - 1, -1, -1):
            if self.stack[i][0] == tag:
                del self.stack[i:]
                return

    def handle_data(self, data):
        if not self.in_body:
            default = re.search(r"p\.western \{[^}]*font-size: ([\d.]+)pt", data)
            if default:
                self.defaults["size"] = float(default.group(1))
            return
        state = dict(self.defaults)
        state.update(self.stack[-1][1] if self.stack else {})
        for c in data:
            if not c.isspace():
                self.chars.append((c, tuple(sorted(state.items()))))


ODF = {"office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
       "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
       "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
       "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
       "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"}
# The text properties of each script: the character's script picks one set.
SCRIPT_PROPERTIES = {
    "latin": {"face": "style:font-name", "size": "fo:font-size", "weight": "fo:font-weight",
              "posture": "fo:font-style"},
    "asian": {"face": "style:font-name-asian", "size": "style:font-size-asian",
              "weight": "style:font-weight-asian", "posture": "style:font-style-asian"}}


def odf_name(qualified):
    prefix, local = qualified.split(":")
    return "{%s}%s" % (ODF[prefix], local)


def script_of(c, before):
    """The script the word processor shows a character in: CJK characters
    and their punctuation are Asian; general punctuation (curly quotes,
    dashes, ellipsis) and spaces take the script of the text before them."""
    code = ord(c)
    if c.isspace() or 0x2000 <= code <= 0x206F:
        return before
    asian = (0x2E80 <= code <= 0x9FFF or 0xF900 <= code <= 0xFAFF or 0xFE30 <= code <= 0xFE4F or
             0xFF00 <= code <= 0xFFEF or 0x20000 <= code <= 0x3FFFF)
    return "asian" if asian else "latin"


class ScriptFaces:
    """Characters of the body with the face, size, weight and posture of
    their script, from the styles of a flat ODF document."""

    def __init__(self, document):
        root = ElementTree.fromstring(document.encode("utf-8"))
        self.faces = {f.get(odf_name("style:name")): f.get(odf_name("svg:font-family"), "").strip("'\"")
                      for f in root.iter(odf_name("style:font-face"))}
        self.styles = {}
        for style in root.iter(odf_name("style:style")):
            self.styles[(style.get(odf_name("style:family")), style.get(odf_name("style:name")))] = style
        # What the text shows where no style states it.
        self.default = {names[key]: "normal" for names in SCRIPT_PROPERTIES.values() for key in ("weight", "posture")}
        for style in root.iter(odf_name("style:default-style")):
            if style.get(odf_name("style:family")) == "paragraph":
                self.default = self.applied(self.default, style)
        self.chars = []
        for body in root.iter(odf_name("office:text")):
            self.walk(body, self.default)

    def applied(self, properties, style):
        """Properties with a style's text properties laid over them."""
        result = dict(properties)
        for text in style.findall(odf_name("style:text-properties")):
            for names in SCRIPT_PROPERTIES.values():
                for name in names.values():
                    value = text.get(odf_name(name))
                    if value is None:
                        continue
                    if value.endswith("%") and name in result:
                        value = "%gpt" % (float(result[name][:-2]) * float(value[:-1]) / 100)
                    result[name] = self.faces.get(value, value) if name.startswith("style:font-name") else value
        return result

    def styled(self, properties, family, name):
        style = self.styles.get((family, name))
        if style is None:
            return properties
        parent = style.get(odf_name("style:parent-style-name"))
        return self.applied(self.styled(properties, family, parent) if parent else properties, style)

    def walk(self, element, properties, paragraph=None):
        if element.tag in (odf_name("text:p"), odf_name("text:h")):
            properties = self.styled(self.default, "paragraph", element.get(odf_name("text:style-name")))
            paragraph = {"script": "latin"}
        elif element.tag == odf_name("text:span"):
            properties = self.styled(properties, "text", element.get(odf_name("text:style-name")))
        if paragraph is not None:
            self.text(element.text, properties, paragraph)
        for child in element:
            self.walk(child, properties, paragraph)
            if paragraph is not None:
                self.text(child.tail, properties, paragraph)

    def text(self, text, properties, paragraph):
        for c in text or "":
            paragraph["script"] = script_of(c, paragraph["script"])
            if not c.isspace():
                names = SCRIPT_PROPERTIES[paragraph["script"]]
                self.chars.append((c, tuple((key, properties.get(name)) for key, name in names.items())))


PROFILE = None  # the word processor's settings folder, inside the work folder


def convert(source, folder, kind, extension=None):
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run(["soffice", "-env:UserInstallation=" + PROFILE.as_uri(), "--headless", "--convert-to", kind,
                    "--outdir", str(folder), str(source)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (folder / (source.stem + "." + (extension or kind))).read_text(encoding="utf-8-sig")


def paragraphs_of(source, folder):
    """The paragraphs the word processor shows, table cells included, one a line."""
    return convert(source, folder, "txt:Text", "txt").split("\n")


def runs_of(source, folder):
    parser = Runs()
    parser.feed(convert(source, folder, "html"))
    return parser


def highlighted(text):
    """Text of the spans whose style gives a background, from flat ODF."""
    marked = set(re.findall(r'<style:style style:name="([^"]+)" style:family="text"[^>]*>\s*'
                            r'<style:text-properties[^>]*fo:background-color="#ffff00"', text))
    spans = re.findall(r'<text:span text:style-name="([^"]+)">([^<]*)</text:span>', text)
    return sorted(content for name, content in spans if name in marked and content.strip())


def compared_chars(theirs, written):
    """The differences between two lists of characters with their properties."""
    if "".join(c for c, _ in theirs) != "".join(c for c, _ in written):
        return ["text differs:\n  %s\n  %s" % ("".join(c for c, _ in theirs), "".join(c for c, _ in written))]
    return ["%r: %s written as %s" % (c, dict(a), dict(b)) for (c, a), (_, b) in zip(theirs, written) if a != b]


def compare_fixture(rewrite, fixture, work):
    ours = work / "ours" / fixture.name
    ours.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run([rewrite, str(fixture), str(ours)], check=True, stderr=subprocess.DEVNULL)
    theirs, written = runs_of(fixture, work / "theirs-html"), runs_of(ours, work / "ours-html")
    # Faces and sizes come from flat ODF below, by script.
    faults = compared_chars(*[[(c, tuple(p for p in state if p[0] not in ("face", "size"))) for c, state in runs.chars]
                              for runs in (theirs, written)])
    theirs_odf, ours_odf = convert(fixture, work / "theirs-odf", "fodt"), convert(ours, work / "ours-odf", "fodt")
    faults += compared_chars(ScriptFaces(theirs_odf).chars, ScriptFaces(ours_odf).chars)
    if theirs.images != written.images:
        faults.append("pictures: %d written as %d" % (theirs.images, written.images))
    before, after = highlighted(theirs_odf), highlighted(ours_odf)
    if before != after:
        faults.append("highlight: %s written as %s" % (before, after))
    before, after = paragraphs_of(fixture, work / "theirs-text"), paragraphs_of(ours, work / "ours-text")
    if before != after:
        faults.append("paragraphs: %d written as %d: %s" % (len(before), len(after), after))
    return faults


def check_typed(rewrite, work):
    typed = work / "typed.rtf"
    subprocess.run([rewrite, "--typed", str(typed)], check=True, stderr=subprocess.DEVNULL)
    text = typed.read_text(encoding="latin-1")
    parser = runs_of(typed, work / "typed-html")
    chars = {}
    for c, state in parser.chars:
        chars.setdefault(c, dict(state))
    faults = []
    if "Velmora" in text:
        faults.append("the font table names a derived drawing face")
    for word, effect in [("b", "bold"), ("i", "italic"), ("u", "underline"), ("k", "strike")]:
        if not chars.get(word, {}).get(effect):
            faults.append("%s is not %s" % (word, effect))
    sizes = {state.get("size") for _, state in map(lambda x: (x[0], dict(x[1])), parser.chars)}
    if sizes != {9.0, 14.0}:
        faults.append("sizes %s, typed in 9 and 14 points" % sorted(map(str, sizes)))
    if chars.get("黑", {}).get("face") != "黑体":
        faults.append("Chinese text shows in %s" % chars.get("黑", {}).get("face"))
    if not chars.get("f", {}).get("list") == "ul":
        faults.append("the bullets are no list")
    if highlighted(convert(typed, work / "typed-odf", "fodt")) != ["highlight"]:
        faults.append("the highlight is lost")
    return faults


def main():
    global PROFILE
    rewrite, fixtures, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]).resolve()
    PROFILE = work / "profile"
    failed = False
    for name in FIXTURES:
        faults = compare_fixture(rewrite, fixtures / name, work)
        print("%s: %s" % (name, "as written" if not faults else "%d differences" % len(faults)))
        for fault in faults[:20]:
            print("  " + fault)
        failed = failed or bool(faults)
    faults = check_typed(rewrite, work)
    print("typed document: %s" % ("as typed" if not faults else "; ".join(faults)))
    return 1 if failed or faults else 0


if __name__ == "__main__":
    sys.exit(main())
