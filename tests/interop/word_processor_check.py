#!/usr/bin/env python3
"""The rich edit's RTF as a word processor reads it.

Each fixture (a document the word processor wrote) is read and written
again by the rich edit's codec (rtf_rewrite); the word processor converts
both to HTML and to flat ODF, and the two conversions must show the same
text with the same effects, faces, sizes, highlight, lists and tables. A
document typed in the editor window must show the effects it was typed with.

usage: word_processor_check.py <rtf_rewrite> <fixture folder> <work folder>
"""
import html.parser
import pathlib
import re
import subprocess
import sys

FIXTURES = ["word_processor.rtf", "word_processor_picture.rtf"]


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


PROFILE = None  # the word processor's settings folder, inside the work folder


def convert(source, folder, kind):
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run(["soffice", "-env:UserInstallation=" + PROFILE.as_uri(), "--headless", "--convert-to", kind,
                    "--outdir", str(folder), str(source)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (folder / (source.stem + "." + kind)).read_text(encoding="utf-8")


def runs_of(source, folder):
    parser = Runs()
    parser.feed(convert(source, folder, "html"))
    return parser


def highlighted(source, folder):
    """Text of the spans whose style gives a background, from flat ODF."""
    text = convert(source, folder, "fodt")
    marked = set(re.findall(r'<style:style style:name="([^"]+)" style:family="text"[^>]*>\s*'
                            r'<style:text-properties[^>]*fo:background-color="#ffff00"', text))
    spans = re.findall(r'<text:span text:style-name="([^"]+)">([^<]*)</text:span>', text)
    return sorted(content for name, content in spans if name in marked and content.strip())


def compare_fixture(rewrite, fixture, work):
    ours = work / "ours" / fixture.name
    ours.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run([rewrite, str(fixture), str(ours)], check=True, stderr=subprocess.DEVNULL)
    theirs, written = runs_of(fixture, work / "theirs-html"), runs_of(ours, work / "ours-html")
    faults = []
    if "".join(c for c, _ in theirs.chars) != "".join(c for c, _ in written.chars):
        faults.append("text differs:\n  %s\n  %s" % ("".join(c for c, _ in theirs.chars),
                                                   "".join(c for c, _ in written.chars)))
    else:
        for (c, a), (_, b) in zip(theirs.chars, written.chars):
            if a != b:
                faults.append("%r: %s written as %s" % (c, dict(a), dict(b)))
    if theirs.images != written.images:
        faults.append("pictures: %d written as %d" % (theirs.images, written.images))
    before, after = highlighted(fixture, work / "theirs-odf"), highlighted(ours, work / "ours-odf")
    if before != after:
        faults.append("highlight: %s written as %s" % (before, after))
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
    if highlighted(typed, work / "typed-odf") != ["highlight"]:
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
