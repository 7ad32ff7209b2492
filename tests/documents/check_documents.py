#!/usr/bin/env python3
"""Checks of the fixture documents (write_fixture_documents) with the programs people open them in.

  check_documents.py libreoffice FOLDER   LibreOffice opens fixture.docx and fixture.odt (converted
                                          to PDF headless), and the text of each holds every figure
  check_documents.py python-docx FOLDER   python-docx reads the .docx tables' cells as the model's
  check_documents.py html FOLDER          the .html is well-formed, its tables' cells the model's
  check_documents.py pdf FOLDER           the PDFs have every font embedded, Japanese among them,
                                          and the document's text holds every figure

What each file must hold is fixture.expected.json, which the writer of the fixtures takes from the
document model. A check whose program is not installed exits with 77 (skipped), saying which.
"""
import html.parser
import json
import os
import shutil
import subprocess
import sys
import time
import unicodedata
import xml.etree.ElementTree as ElementTree

SKIP = 77


def skip(why):
    print(f"skipped: {why} (scripts/install-deps installs it)")
    sys.exit(SKIP)


def fail(why):
    print(f"FAILED: {why}")
    sys.exit(1)


def need(program):
    if shutil.which(program) is None:
        skip(f"{program} is not installed")


def squeezed(text):
    """The text without blanks, its compatibility characters folded (a ligature ﬁ is fi)."""
    return "".join(unicodedata.normalize("NFKC", text).split())


def distinct_cells(row):
    """A row's cells as written once each: a spanning cell's repeats and the empty cells left out."""
    cells = []
    for cell in row:
        if cell and (not cells or cells[-1] != cell):
            cells.append(cell)
    return cells


def expected(folder):
    with open(os.path.join(folder, "fixture.expected.json"), encoding="utf-8") as f:
        return json.load(f)


def check_text(text, model, what):
    """Every paragraph is in the text, and every body row of every table is on one line of it, its
    cells in order."""
    whole = squeezed(text)
    for paragraph in model["texts"]:
        if squeezed(paragraph) not in whole:
            fail(f"{what}: the paragraph {paragraph!r} is not in its text")
    lines = [squeezed(line) for line in text.splitlines()]
    # A number without its leading zero (".968") is never broken after its point.
    written = [line for line in lines if line]
    for line, after in zip(written, written[1:]):
        if line.endswith(".") and not line[-2:-1].isdigit() and after[:1].isdigit():
            fail(f"{what}: a number broken after its point: {line!r} / {after!r}")
    for table in model["tables"]:
        header_rows = table["header"]
        for row in table["grid"]:
            for cell in distinct_cells(row):
                if squeezed(cell) not in whole:
                    fail(f"{what}: {table['number']}'s cell {cell!r} is not in its text")
        for row in table["grid"][header_rows:]:
            cells = [squeezed(c) for c in distinct_cells(row)]
            if not any(in_order(line, cells) for line in lines):
                fail(f"{what}: {table['number']}'s row {cells!r} is on no line of its text")


def in_order(line, cells):
    at = 0
    for cell in cells:
        found = line.find(cell, at)
        if found < 0:
            return False
        at = found + len(cell)
    return True


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", path, "-"], check=True,
                          capture_output=True, text=True).stdout


def libreoffice(folder):
    need("soffice")
    need("pdftotext")
    model = expected(folder)
    out = os.path.join(folder, "libreoffice")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # Each source under a name of its own, since the conversion names its PDF after the source.
    sources = []
    for kind in ("docx", "odt"):
        source = os.path.join(out, f"from_{kind}.{kind}")
        shutil.copyfile(os.path.join(folder, f"fixture.{kind}"), source)
        sources.append(source)
    # A profile of its own in the build folder: no user's settings, no first-start dialog; the
    # same as root, without a display.
    profile = "file://" + os.path.abspath(os.path.join(folder, "libreoffice-profile"))
    started = time.monotonic()
    run = subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore",
                          "--convert-to", "pdf", "--outdir", out] + sources,
                         capture_output=True, text=True, timeout=180,
                         env=dict(os.environ, SAL_USE_VCLPLUGIN="svp"))
    print(f"soffice converted both in {time.monotonic() - started:.1f} s")
    for source in sources:
        converted = os.path.splitext(source)[0] + ".pdf"
        if not os.path.exists(converted):
            fail(f"LibreOffice did not open {source}: {run.stdout} {run.stderr}")
        check_text(pdf_text(converted), model, os.path.basename(source) + " in LibreOffice")
    print("LibreOffice opened both; the text of each holds every figure")


class Tables(html.parser.HTMLParser):
    """The cells of each table of a page, a cell spanning columns once for each, and whether every
    element is closed."""

    VOID = {"meta", "br", "img", "hr", "link", "col"}

    def __init__(self):
        super().__init__()
        self.tables, self.open, self.cell, self.span = [], [], None, 1

    def handle_starttag(self, tag, attrs):
        if tag not in self.VOID:
            self.open.append(tag)
        if tag == "table":
            self.tables.append([])
        elif tag == "tr":
            self.tables[-1].append([])
        elif tag in ("td", "th"):
            self.cell, self.span = "", int(dict(attrs).get("colspan", "1"))

    def handle_startendtag(self, tag, attrs):
        if tag not in self.VOID:
            fail(f"html: <{tag} /> is no void element")

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            fail(f"html: </{tag}> closes {self.open[-1:]}")
        self.open.pop()
        if tag in ("td", "th"):
            self.tables[-1][-1].extend([self.cell] * self.span)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def html_check(folder):
    model = expected(folder)
    path = os.path.join(folder, "fixture.html")
    try:
        ElementTree.parse(path)
    except ElementTree.ParseError as error:
        fail(f"html: not well-formed: {error}")
    parser = Tables()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    parser.close()
    if parser.open:
        fail(f"html: not closed: {parser.open}")
    grids = [table["grid"] for table in model["tables"]]
    if parser.tables != grids:
        fail(f"html: the tables read {parser.tables}, the model has {grids}")
    print(f"html: well-formed, {len(grids)} tables as the model's")


def python_docx(folder):
    try:
        import docx
    except ImportError:
        skip("python3-docx is not installed")
    model = expected(folder)
    document = docx.Document(os.path.join(folder, "fixture.docx"))
    read = [[[cell.text for cell in row.cells] for row in table.rows] for table in document.tables]
    grids = [table["grid"] for table in model["tables"]]
    if read != grids:
        fail(f"python-docx: the tables read {read}, the model has {grids}")
    italic = [run.text for p in document.paragraphs for run in p.runs if run.italic]
    if "N" not in italic:
        fail(f"python-docx: the italic runs are {italic}")
    print(f"python-docx: {len(grids)} tables as the model's")


def pdf(folder):
    need("pdffonts")
    need("pdftotext")
    model = expected(folder)
    for name in ("fixture.pdf", "chart.pdf"):
        path = os.path.join(folder, name)
        listing = subprocess.run(["pdffonts", path], check=True, capture_output=True, text=True).stdout
        fonts = listing.splitlines()[2:]
        if not fonts:
            fail(f"{name}: no fonts")
        for line in fonts:
            # name, type (one or more words), encoding, emb, sub, uni, object, id
            fields = line.split()
            if fields[-5] != "yes":
                fail(f"{name}: a font not embedded: {line}")
        if not any("IPA" in line for line in fonts):
            fail(f"{name}: no Japanese font among {fonts}")
        print(f"{name}: {len(fonts)} fonts, all embedded")
    check_text(pdf_text(os.path.join(folder, "fixture.pdf")), model, "fixture.pdf")
    chart = pdf_text(os.path.join(folder, "chart.pdf"))
    for label in ("A1", "A5", ".80", "項目削除時の"):
        if squeezed(label) not in squeezed(chart):
            fail(f"chart.pdf: {label!r} is not in its text {chart!r}")
    print("fixture.pdf: its text holds every figure")


if __name__ == "__main__":
    checks = {"libreoffice": libreoffice, "python-docx": python_docx, "html": html_check, "pdf": pdf}
    if len(sys.argv) != 3 or sys.argv[1] not in checks:
        print(__doc__)
        sys.exit(2)
    checks[sys.argv[1]](sys.argv[2])
