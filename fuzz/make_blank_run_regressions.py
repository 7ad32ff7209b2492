#!/usr/bin/python3
"""Writes the regression inputs of a long run of blanks in a workbook's XML:
fuzz/regressions/xlsx_import/blank_run.xlsx, three rows then 2 MiB of blanks before </sheetData>,
and fuzz/regressions/ods_import/blank_run.ods, the same in content.xml. A reader that gathered the
run as one token held twice its bytes; the readers hold what the sheet fills. The run is short
enough that the fuzz targets take the inputs as seeds (tests/worksheet/spreadsheet_memory_test.cpp
reads a gigabyte under a memory bound). Also fuzz/regressions/xlsx_import/stray_tags.xlsx: the
three rows, then 1 MiB holding a '<' every 8 bytes (broken XML), which the search for where the
rows' pieces end once went through again from each '<' (the fuzz build timed out on such an
input). The inputs are committed; run this to write them again."""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
RUN = b' ' * (2 << 20)
NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
RELS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


STRAY_TAGS = b'<  tag  ' * (1 << 17)


def write(path, entries):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, content in entries:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, content, compresslevel=9)


def cell(ref, value):
    return '<c r="%s"><v>%s</v></c>' % (ref, value)


def workbook(path, run):
    write(path, [
        ('xl/_rels/workbook.xml.rels',
         '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % RELS),
        ('xl/workbook.xml', '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="S" sheetId="1" r:id="rId1"/>'
                            '</sheets></workbook>' % (NS, RELS)),
        ('xl/worksheets/sheet1.xml',
         ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="%s"><sheetData>'
          '<row r="1"><c r="A1" t="inlineStr"><is><t>q1</t></is></c><c r="B1" t="inlineStr"><is><t>q2</t></is>'
          '</c></row><row r="2">%s%s</row><row r="3">%s%s</row>' % (NS, cell('A2', 1), cell('B2', 2), cell('A3', 3),
                                                              cell('B3', 4))).encode() + run +
         b'</sheetData></worksheet>'),
    ])


workbook(os.path.join(HERE, 'regressions/xlsx_import/blank_run.xlsx'), RUN)
workbook(os.path.join(HERE, 'regressions/xlsx_import/stray_tags.xlsx'), STRAY_TAGS)

TABLE = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content '
         'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
         'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
         'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>'
         '<table:table table:name="S">')


def row(a, b, kind):
    cells = ''.join('<table:table-cell office:value-type="%s" office:value="%s"><text:p>%s</text:p>'
                    '</table:table-cell>' % (kind, v, v) for v in (a, b))
    return '<table:table-row>' + cells + '</table:table-row>'


write(os.path.join(HERE, 'regressions/ods_import/blank_run.ods'), [
    ('mimetype', 'application/vnd.oasis.opendocument.spreadsheet'),
    ('content.xml', (TABLE + row('q1', 'q2', 'string') + row(1, 2, 'float') + row(3, 4, 'float')).encode() + RUN +
     b'</table:table></office:spreadsheet></office:body></office:document-content>'),
])
