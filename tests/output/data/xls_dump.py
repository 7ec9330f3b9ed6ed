"""Prints every cell of an .xls workbook as JSON, read with xlrd.

Usage: xls_dump.py FILE
Output: {"biff": 80, "codepage": 1200, "sheets": [{"name": ..., "rows": [[cell, ...], ...]}]}
where a cell is null (empty), {"t": text}, {"n": number} or {"other": repr}.
"""
import json
import sys

import xlrd


def cell_json(ctype, value):
    if ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return None
    if ctype == xlrd.XL_CELL_TEXT:
        return {"t": value}
    if ctype == xlrd.XL_CELL_NUMBER:
        return {"n": value}
    return {"other": repr(value)}


def main(path):
    book = xlrd.open_workbook(path)
    sheets = []
    for sheet in book.sheets():
        rows = [[cell_json(t, v) for t, v in zip(sheet.row_types(r), sheet.row_values(r))] for r in range(sheet.nrows)]
        sheets.append({"name": sheet.name, "rows": rows})
    sys.stdout.write(json.dumps({"biff": book.biff_version, "codepage": book.codepage, "sheets": sheets}))


if __name__ == "__main__":
    main(sys.argv[1])
