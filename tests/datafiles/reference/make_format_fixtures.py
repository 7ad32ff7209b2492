"""The spreadsheet fixtures (run by make_format_fixtures.sh in tests/datafiles/fixtures).

survey.xlsx and survey.ods hold the data of survey.csv on their first sheet "回答" (a missing
value is a cell left out) and other data on a second sheet "別シート" (second_sheet.csv), written
by openpyxl and odfpy. features.xlsx and features.ods hold what real files hold beside plain
values, each written as Excel and LibreOffice Calc write it (features_xlsx.csv, features_ods.csv
are the texts they show): shared and inline strings, rich text runs, phonetic guides, booleans,
formulas with their last value, error values, dates and times, cells skipped in sparse rows, and
for ODS the repeated rows and columns, a last run of a million empty rows included.
"""
import datetime
import zipfile

import openpyxl
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableCell, TableRow
from odf.text import P, S, Span
from odf.office import Annotation
from odf.namespaces import TABLENS

SURVEY = [
    ["項目1", "項目2", "q3", "自由記述"],
    [1, 2.5, 0.1, "はい"],
    [None, 3, 4, None],
    [5, None, 0.001, "いいえ"],
    [-2, 1e20, 3, "「多分」"],
]
SECOND = [["a", "b"], [10, 20], [30, 40]]


def write_xlsx():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "回答"
    for r, row in enumerate(SURVEY, start=1):
        for c, value in enumerate(row, start=1):
            if value is not None:
                sheet.cell(row=r, column=c, value=value)
    second = book.create_sheet("別シート")
    for row in SECOND:
        second.append(row)
    book.save("survey.xlsx")

    # Dates as openpyxl writes them: numbers with a date or time format.
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["日付", "時刻", "日時", "custom"])
    sheet.append([datetime.date(2024, 5, 1), datetime.time(13, 30, 5),
                  datetime.datetime(1999, 12, 31, 23, 59, 59), 45000])
    sheet["D2"].number_format = 'yyyy"年"m"月"d"日"'
    sheet.append([datetime.date(1900, 1, 1), datetime.time(0, 0, 0),
                  datetime.datetime(1900, 3, 1, 6, 0, 0), 1.5])
    sheet["D3"].number_format = "0.00E+00"
    book.save("dates.xlsx")


CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>"""
ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>"""
WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>"""
WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>"""
STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="[$-411]ggge&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts><cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>"""
# Shared strings as Excel writes Japanese text: rich text runs, and phonetic guides (rPh) that
# are not part of the text.
SHARED = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4"><si><t>名前</t></si><si><r><rPr><b/></rPr><t>太字</t></r><r><t xml:space="preserve"> と普通</t></r></si><si><t>漢字</t><rPh sb="0" eb="2"><t>カンジ</t></rPh><phoneticPr fontId="1"/></si><si><t>3</t></si></sst>"""
# Row 1 the labels (A1 shared, B1 inline with runs, C1 a formula's text, D1 a boolean); row 2 a
# sparse row (B2 and D2 left out) with a date in the 1904 system; row 3 an error value, a
# formula's number, a shared "3" and a Japanese-era date; row 5 after an empty row 4, whose last
# cell reaches column F.
SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:F5"/><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><r><t>イン</t></r><r><t>ライン</t></r></is></c><c r="C1" t="str"><f>"式"&amp;"の文字"</f><v>式の文字</v></c><c r="D1" t="b"><v>1</v></c></row>
<row r="2"><c r="A2" t="s"><v>1</v></c><c r="C2" s="1"><v>43585</v></c></row>
<row r="3"><c r="A3" t="e"><f>NA()</f><v>#N/A</v></c><c r="B3"><f>1/3</f><v>0.33333333333333331</v></c><c r="C3" t="s"><v>3</v></c><c r="D3" s="2"><v>0</v></c></row>
<row r="4" spans="1:6"><c r="A4" s="1"/></row>
<row r="5"><c r="A5" t="s"><v>2</v></c><c r="B5" t="b"><v>0</v></c><c r="F5"><v>1.0000000000000001E-2</v></c></row>
</sheetData></worksheet>"""


def write_features_xlsx(name="features.xlsx", dimension="A1:F5"):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/styles.xml", STYLES)
        z.writestr("xl/sharedStrings.xml", SHARED)
        z.writestr("xl/worksheets/sheet1.xml", SHEET.replace('<dimension ref="A1:F5"/>', dimension))


# The same sheet under a dimension that is wrong: fewer rows and columns than the sheet holds,
# the whole of Excel's grid (more cells than the sheet's XML could hold), one that is no range,
# and none at all. The sheet's cells decide.
def write_dimension_xlsx():
    write_features_xlsx("understated_dimension.xlsx", '<dimension ref="A1:B2"/>')
    write_features_xlsx("overstated_dimension.xlsx", '<dimension ref="A1:XFD1048576"/>')
    write_features_xlsx("damaged_dimension.xlsx", '<dimension ref="A1:ZZZZZ99999999999"/>')
    write_features_xlsx("no_dimension.xlsx", "")


def ods_table(doc, name, rows):
    table = Table(name=name)
    for row in rows:
        tr = TableRow()
        for value in row:
            if value is None:
                tr.addElement(TableCell())
            elif isinstance(value, str):
                cell = TableCell(valuetype="string")
                cell.addElement(P(text=value))
                tr.addElement(cell)
            else:
                cell = TableCell(valuetype="float", value=repr(float(value)))
                cell.addElement(P(text=str(value)))
                tr.addElement(cell)
        table.addElement(tr)
    doc.spreadsheet.addElement(table)
    return table


def write_ods():
    doc = OpenDocumentSpreadsheet()
    ods_table(doc, "回答", SURVEY)
    ods_table(doc, "別シート", SECOND)
    doc.save("survey.ods")

    doc = OpenDocumentSpreadsheet()
    table = Table(name="Sheet1")
    # Row 1: labels, one with spans and runs of blanks, one repeated over two columns.
    tr = TableRow()
    cell = TableCell(valuetype="string")
    p = P()
    p.addElement(Span(text="太字"))
    p.addText("と")
    p.addElement(S(c=2))
    p.addText("空白")
    cell.addElement(p)
    tr.addElement(cell)
    cell = TableCell(valuetype="string", numbercolumnsrepeated=2)
    cell.addElement(P(text="同じ"))
    tr.addElement(cell)
    cell = TableCell(valuetype="string")
    note = Annotation()
    note.addElement(P(text="注釈は値ではない"))
    cell.addElement(note)
    cell.addElement(P(text="注釈つき"))
    tr.addElement(cell)
    table.addElement(tr)
    # Row 2, twice: a date, a time, a boolean, a percentage (its value).
    tr = TableRow(numberrowsrepeated=2)
    cell = TableCell(valuetype="date", datevalue="2024-05-01")
    cell.addElement(P(text="2024/05/01"))
    tr.addElement(cell)
    cell = TableCell(valuetype="time", timevalue="PT13H30M05S")
    cell.addElement(P(text="13:30:05"))
    tr.addElement(cell)
    cell = TableCell(valuetype="boolean", booleanvalue="true")
    cell.addElement(P(text="TRUE"))
    tr.addElement(cell)
    cell = TableCell(valuetype="percentage", value="0.25")
    cell.addElement(P(text="25%"))
    tr.addElement(cell)
    table.addElement(tr)
    # Row 4: an error value as Calc writes it, two empty columns, a formula's last value, then
    # the run of empty cells Calc writes to the sheet's last column.
    tr = TableRow()
    cell = TableCell(formula="of:=NA()", valuetype="string", stringvalue="")
    cell.setAttrNS("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0",
                   "value-type", "error")
    cell.addElement(P(text="#N/A"))
    tr.addElement(cell)
    tr.addElement(TableCell(numbercolumnsrepeated=1))
    cell = TableCell(formula="of:=1/3", valuetype="float", value="0.333333333333333")
    cell.addElement(P(text="0.333333"))
    tr.addElement(cell)
    tr.addElement(TableCell(numbercolumnsrepeated=16380))
    table.addElement(tr)
    # An empty row, a value in column 5, then the million empty rows Calc writes at the end.
    empty = TableRow()
    empty.addElement(TableCell(numbercolumnsrepeated=16384))
    table.addElement(empty)
    tr = TableRow()
    tr.addElement(TableCell(numbercolumnsrepeated=4))
    cell = TableCell(valuetype="float", value="1e-2")
    cell.addElement(P(text="0.01"))
    tr.addElement(cell)
    table.addElement(tr)
    last = TableRow(numberrowsrepeated=1048570)
    last.addElement(TableCell(numbercolumnsrepeated=16384))
    table.addElement(last)
    doc.spreadsheet.addElement(table)
    doc.save("features.ods")


write_xlsx()
write_features_xlsx()
write_dimension_xlsx()
write_ods()
