#!/usr/bin/env python3
"""Checks of the fixture documents (write_fixture_documents) with the programs people open them in.

  check_documents.py libreoffice FOLDER   LibreOffice opens fixture.docx and fixture.odt (converted
                                          to PDF headless), and the text of each holds every figure
  check_documents.py python-docx FOLDER   python-docx reads the .docx tables' cells as the model's
  check_documents.py html FOLDER          the .html is well-formed, its tables' cells the model's
  check_documents.py pdf FOLDER           the PDFs have every font embedded, Japanese among them,
                                          and the document's text holds every figure

What each file must hold is fixture.expected.json, which the writer of the fixtures takes from the
document model.

  check_documents.py analysis CHECK FOLDER CLI DATAFILE

runs the same checks on the documents alphacalc-cli (CLI) writes into FOLDER of the item analysis
of DATAFILE (bfi's conscientiousness items, C4 and C5 reversed, complete rows), against the JSON of
the same analysis: every figure of the JSON is in each document's text, rendered as a paper writes
it, and the tables of the .docx and the .html read back as the JSON's figures; python-docx also
reads the scales' document of two scales of the same items back as the JSON of their analysis.

A check whose program is not installed exits with 77 (skipped), saying which.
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
    model = expected(folder)
    texts = libreoffice_texts(folder, {kind: os.path.join(folder, f"fixture.{kind}") for kind in ("docx", "odt")})
    for name, text in texts.items():
        check_text(text, model, name + " in LibreOffice")
    print("LibreOffice opened both; the text of each holds every figure")


def libreoffice_texts(folder, documents):
    """The text of each document (kind: path) as LibreOffice opens it, converted to PDF headless."""
    need("soffice")
    need("pdftotext")
    out = os.path.join(folder, "libreoffice")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # Each source under a name of its own, since the conversion names its PDF after the source.
    sources = []
    for kind, path in documents.items():
        source = os.path.join(out, f"from_{kind}.{kind}")
        shutil.copyfile(path, source)
        sources.append(source)
    # A profile of its own in the build folder: no user's settings, no first-start dialog; the
    # same as root, without a display.
    profile = "file://" + os.path.abspath(os.path.join(folder, "libreoffice-profile"))
    started = time.monotonic()
    run = subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore",
                          "--convert-to", "pdf", "--outdir", out] + sources,
                         capture_output=True, text=True, timeout=180,
                         env=dict(os.environ, SAL_USE_VCLPLUGIN="svp"))
    print(f"soffice converted {len(sources)} in {time.monotonic() - started:.1f} s")
    texts = {}
    for source in sources:
        converted = os.path.splitext(source)[0] + ".pdf"
        if not os.path.exists(converted):
            fail(f"LibreOffice did not open {source}: {run.stdout} {run.stderr}")
        texts[os.path.basename(source)] = pdf_text(converted)
    return texts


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


def check_fonts(path):
    """Every font of the PDF is embedded, a Japanese one among them."""
    name = os.path.basename(path)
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


def pdf(folder):
    need("pdffonts")
    need("pdftotext")
    model = expected(folder)
    for name in ("fixture.pdf", "chart.pdf"):
        check_fonts(os.path.join(folder, name))
    check_text(pdf_text(os.path.join(folder, "fixture.pdf")), model, "fixture.pdf")
    chart = pdf_text(os.path.join(folder, "chart.pdf"))
    for label in ("A1", "A5", ".80", "項目削除時の"):
        if squeezed(label) not in squeezed(chart):
            fail(f"chart.pdf: {label!r} is not in its text {chart!r}")
    print("fixture.pdf: its text holds every figure")


# The documents of an item analysis made by alphacalc-cli, against the JSON of the same analysis.

ANALYSIS = ["--missing", "listwise", "--reverse", "C4,C5"]
# The item figures a paper writes without the leading zero (bounded by 1 in size) and with it; a
# figure of neither list may be written either way.
BOUNDED_ITEM_FIGURES = {"r", "r_drop", "alpha_if_deleted", "std_alpha_if_deleted", "omega_if_deleted",
                        "lambda2_if_deleted", "lambda6_if_deleted", "glb_if_deleted", "pc1_loading"}
UNBOUNDED_ITEM_FIGURES = {"mean", "sd"}


def apa(value, digits=2, bounded=False):
    """A number as the APA writes it: a minus sign (U+2212), no sign on a value rounded to zero, no
    zero before the point of a value bounded by 1; an undefined one an em dash."""
    if value is None:
        return "\u2014"
    text = f"{abs(value):.{digits}f}"
    if bounded and text.startswith("0."):
        text = text[1:]
    if value < 0 and text.strip("0.") != "":
        text = "\u2212" + text
    return text


def apa_interval(interval):
    return f"[{apa(interval['lower'], bounded=True)}, {apa(interval['upper'], bounded=True)}]"


def analysis_outputs(cli, data, folder, kinds):
    """The JSON of the analysis and its document in each (kind, language), as alphacalc-cli writes
    them."""
    os.makedirs(folder, exist_ok=True)
    json_path = os.path.join(folder, "analysis.json")
    subprocess.run([cli, "items", data, json_path, "--format", "json"] + ANALYSIS, check=True)
    with open(json_path, encoding="utf-8") as f:
        analysis = json.load(f)
    paths = {}
    for kind, language in kinds:
        path = os.path.join(folder, f"analysis_{language}.{kind}")
        subprocess.run([cli, "items", data, path, "--format", kind, "--lang", language] + ANALYSIS, check=True)
        paths[kind] = path
    return analysis, paths


def item_figures(analysis, j):
    """Item j's figures in the order of its JSON object, then its loading and residual variance of
    the one-factor model: each as the renderings a paper may give it."""
    item = analysis["item_statistics"][j]
    figures = []
    for key, value in item.items():
        if key in ("label", "frequencies", "reversed") or not isinstance(value, (int, float, type(None))):
            continue
        if key in BOUNDED_ITEM_FIGURES:
            figures.append({apa(value, bounded=True)})
        elif key in UNBOUNDED_ITEM_FIGURES:
            figures.append({apa(value)})
        else:
            figures.append({apa(value), apa(value, bounded=True)})
    omega = analysis["coefficients"]["omega"]
    figures.append({apa(omega["loadings"][j])})
    figures.append({apa(omega["residual_variances"][j])})
    return figures


def coefficient_pairs(analysis):
    """Each coefficient as its raw and standardized figures (the standardized empty for omega)."""
    pairs = []
    raw, standardized = analysis["coefficients"], analysis["standardized_coefficients"]
    for key, value in raw.items():
        if isinstance(value, dict):
            for inner in ("max", "min", "mean", "total"):
                if inner in value:
                    other = standardized.get(key, {}).get(inner)
                    pairs.append((apa(value[inner], bounded=True), "" if other is None else apa(other, bounded=True)))
        else:
            pairs.append((apa(value, bounded=True), apa(standardized[key], bounded=True)))
    return pairs


def analysis_intervals(analysis):
    return {apa_interval(analysis["alpha_ci"]), apa_interval(analysis["alpha_ci_duhachek"]),
            apa_interval(analysis["coefficients"]["omega"]["ci"])}


def scale_figures(analysis):
    counts = [str(analysis[key]) for key in ("items", "observations", "dropped")]
    bounded = [apa(analysis[key], bounded=True) for key in ("alpha", "standardized_alpha", "mean_inter_item_r")]
    return counts + bounded + [apa(analysis[key]) for key in ("scale_mean", "scale_sd")] + [
        apa_interval(analysis["alpha_ci"])]


def check_analysis_tables(grids, analysis, what):
    """The tables read back as the JSON's figures: the scale's (the first), the coefficients (the
    second) and the items' (rows that start with an item's label, across the item tables)."""
    if len(grids) < 3:
        fail(f"{what}: {len(grids)} tables")
    scale = sorted(row[1] for row in grids[0][1:])
    if scale != sorted(scale_figures(analysis)):
        fail(f"{what}: the scale's figures read {scale}, the JSON has {sorted(scale_figures(analysis))}")
    rows = grids[1][1:]
    read = {(row[1], row[2]) for row in rows if row[0]}
    for pair in coefficient_pairs(analysis):
        if pair not in read:
            fail(f"{what}: no coefficient row holds {pair}; the rows are {rows}")
    intervals = {row[3] for row in rows if row[3]}
    if intervals != analysis_intervals(analysis):
        fail(f"{what}: the intervals read {intervals}, the JSON has {analysis_intervals(analysis)}")
    for j, item in enumerate(analysis["item_statistics"]):
        cells = [cell for grid in grids[2:] for row in grid if row[0] == item["label"] for cell in row[1:]]
        figures = item_figures(analysis, j)
        if len(cells) != len(figures) or any(cell not in allowed for cell, allowed in zip(cells, figures)):
            fail(f"{what}: item {item['label']} reads {cells}, the JSON has {figures}")
    print(f"{what}: {len(grids)} tables as the JSON's figures")


def check_analysis_text(text, analysis, what):
    """Every figure of the JSON is in the text, and each item's row on one line."""
    whole = squeezed(text)
    figures = scale_figures(analysis) + sorted(analysis_intervals(analysis))
    figures += [figure for pair in coefficient_pairs(analysis) for figure in pair if figure]
    for figure in figures:
        if squeezed(figure) not in whole:
            fail(f"{what}: the figure {figure!r} is not in its text")
    lines = [squeezed(line) for line in text.splitlines()]
    for j, item in enumerate(analysis["item_statistics"]):
        figures = item_figures(analysis, j)
        # The item statistics' table: the label and its first figures, one rendering each.
        first = [item["label"]] + [squeezed(next(iter(allowed))) for allowed in figures[:6]]
        if not any(in_order(line, first) for line in lines):
            fail(f"{what}: item {item['label']}'s row {first} is on no line of its text")
    print(f"{what}: its text holds every figure of the JSON")


# Two scales of the same items, one of three items (with omega) and one of two (without).
SCALES = ["--scale", "diligence: C1 C2 C3", "--scale", "neglect: C4 C5", "--missing", "listwise"]


def check_scales_tables(grids, analysis, what):
    """The scales' document read back as the JSON of the same analysis: the scales' table (a row a
    scale: its name, counts, alpha figures, interval, score figures and omega) and the three tables
    of correlations (the scores' raw and corrected, without and with the leading zero, and the
    items' with the scores)."""
    scales = analysis["scales"]
    for s, scale in enumerate(scales):
        row = grids[0][1 + s]
        figures = [scale["name"], str(len(scale["items"])), str(scale["observations"]), str(scale["dropped"]),
                   apa(scale["alpha"], bounded=True), apa(scale["standardized_alpha"], bounded=True),
                   apa(scale["mean_inter_item_r"], bounded=True), apa_interval(scale["alpha_ci"]),
                   apa(scale["scale_mean"]), apa(scale["scale_sd"]), apa(scale["omega"], bounded=True)]
        if row != figures:
            fail(f"{what}: the scale {scale['name']} reads {row}, the JSON has {figures}")
    for grid, key, bounded in ((grids[1], "scale_correlations", True), (grids[2], "corrected_correlations", False),
                               (grids[3], "item_scale_correlations", True)):
        read = [row[1:] for row in grid[1:]]
        figures = [[apa(value, bounded=bounded) for value in row] for row in analysis[key]]
        if read != figures:
            fail(f"{what}: the {key} read {read}, the JSON has {figures}")
    print(f"{what}: the scales' tables as the JSON's figures")


# The analyses whose documents add tables: answers with gaps taken pairwise, the ordinal figures.
ORDINAL_FIGURES = ("alpha", "lambda2", "lambda6", "glb", "omega_categorical", "omega_latent")


def check_added_tables(cli, data, folder, docx):
    """The pairwise analysis' document has the table of the method (its name and the fewest pairs
    of the JSON) and the items' answers of the JSON in its note; the ordinal one a table of the
    ordinal figures of the JSON; the scales' one each model's figures (omegas, fit) of the JSON."""
    bfi = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scales", "fixtures", "bfi.csv")
    runs = {"pairwise": (bfi, ["items", "--missing", "pairwise"]),
            "ordinal": (data, ["items", "--missing", "listwise", "--ordinal"]),
            "models": (bfi, ["scales", "--missing", "listwise", "--scale", "c: C1 C2 C3 C4 C5", "--scale",
                             "e: E1 E2 E3 E4 E5", "--scale", "o: O1 O2 O3 O4 O5"])}
    read = {}
    for name, (data, arguments) in runs.items():
        command, options = arguments[0], arguments[1:]
        json_path, docx_path = (os.path.join(folder, f"{name}.{kind}") for kind in ("json", "docx"))
        for path, kind in ((json_path, "json"), (docx_path, "docx")):
            subprocess.run([cli, command, data, path, "--format", kind, "--lang", "en"] + options, check=True)
        with open(json_path, encoding="utf-8") as f:
            document = docx.Document(docx_path)
            read[name] = (json.load(f), [[[cell.text for cell in row.cells] for row in table.rows]
                                         for table in document.tables], "\n".join(p.text for p in document.paragraphs))
    analysis, grids, text = read["pairwise"]
    method = [grid for grid in grids if any(row[1:] == ["Pairwise"] for row in grid)]
    if len(method) != 1:
        fail(f"pairwise: {len(method)} tables name the method")
    if [row[1] for row in method[0][2:]] != [str(analysis["n_pairs_min"])]:
        fail(f"pairwise: the method's figures read {method[0][2:]}, the JSON has {analysis['n_pairs_min']}")
    for item, count in zip(analysis["item_statistics"], analysis["n_per_item"]):
        if f"{item['label']} {count}" not in text:
            fail(f"pairwise: the answers {item['label']} {count} are not in the notes")
    analysis, grids, _ = read["ordinal"]
    values = {row[1] for grid in grids for row in grid if len(row) > 1}
    for key in ORDINAL_FIGURES:
        if apa(analysis["ordinal"][key], bounded=True) not in values:
            fail(f"ordinal: {key} = {apa(analysis['ordinal'][key], bounded=True)} is in no table")
    analysis, grids, _ = read["models"]
    values = {row[-1] for grid in grids for row in grid}
    for model in ("bifactor", "higher_order"):
        for key, value in analysis[model].items():
            if key.startswith("omega") and isinstance(value, (int, float)):
                if apa(value, bounded=True) not in values:
                    fail(f"models: {model} {key} = {apa(value, bounded=True)} is in no table")
        fit = analysis[model].get("fit", {})
        for key in ("cfi", "rmsea", "srmr"):
            if isinstance(fit.get(key), (int, float)) and apa(fit[key], 3, bounded=True) not in values:
                fail(f"models: {model} fit {key} = {apa(fit[key], 3, bounded=True)} is in no table")
    print("python-docx: the pairwise, ordinal and models' tables as their JSON's figures")


def analysis_check(check, folder, cli, data):
    if check == "libreoffice":
        analysis, paths = analysis_outputs(cli, data, folder, [("docx", "ja"), ("odt", "en")])
        for name, text in libreoffice_texts(folder, paths).items():
            check_analysis_text(text, analysis, name + " in LibreOffice")
    elif check == "python-docx":
        try:
            import docx
        except ImportError:
            skip("python3-docx is not installed")
        analysis, paths = analysis_outputs(cli, data, folder, [("docx", "en")])
        document = docx.Document(paths["docx"])
        grids = [[[cell.text for cell in row.cells] for row in table.rows] for table in document.tables]
        check_analysis_tables(grids, analysis, "python-docx")
        scales_json, scales_docx = (os.path.join(folder, name) for name in ("scales.json", "scales.docx"))
        for path, kind in ((scales_json, "json"), (scales_docx, "docx")):
            subprocess.run([cli, "scales", data, path, "--format", kind] + SCALES, check=True)
        with open(scales_json, encoding="utf-8") as f:
            scales = json.load(f)
        grids = [[[cell.text for cell in row.cells] for row in table.rows] for table in docx.Document(scales_docx).tables]
        check_scales_tables(grids, scales, "python-docx, scales")
        check_added_tables(cli, data, folder, docx)
    elif check == "html":
        analysis, paths = analysis_outputs(cli, data, folder, [("html", "ja")])
        try:
            ElementTree.parse(paths["html"])
        except ElementTree.ParseError as error:
            fail(f"html: not well-formed: {error}")
        parser = Tables()
        with open(paths["html"], encoding="utf-8") as f:
            parser.feed(f.read())
        parser.close()
        if parser.open:
            fail(f"html: not closed: {parser.open}")
        check_analysis_tables(parser.tables, analysis, "html")
    elif check == "pdf":
        need("pdffonts")
        need("pdftotext")
        analysis, paths = analysis_outputs(cli, data, folder, [("pdf", "ja")])
        check_fonts(paths["pdf"])
        check_analysis_text(pdf_text(paths["pdf"]), analysis, "pdf")
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    checks = {"libreoffice": libreoffice, "python-docx": python_docx, "html": html_check, "pdf": pdf}
    if len(sys.argv) == 6 and sys.argv[1] == "analysis":
        analysis_check(*sys.argv[2:])
        sys.exit(0)
    if len(sys.argv) != 3 or sys.argv[1] not in checks:
        print(__doc__)
        sys.exit(2)
    checks[sys.argv[1]](sys.argv[2])
