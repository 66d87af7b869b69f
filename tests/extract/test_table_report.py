"""extract_tables: tables found from text alone, reported as cell grids."""

import quirelle
from fixture_files import data_file
from pdf_writer import simple_pdf

PLAIN = {"F1": "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}


def grid_page(rows, x0=72, top=700, column_width=120, leading=14):
    ops = []
    for r, row in enumerate(rows):
        for c, cell in enumerate(row):
            ops.append("BT /F1 10 Tf {} {} Td ({}) Tj ET".format(x0 + c * column_width, top - r * leading, cell))
    return " ".join(ops)


def test_a_numeric_grid_is_reported():
    rows = [["Region", "2019", "2020"], ["North", "12.5", "13.0"], ["South", "7.25", "8.5"],
            ["East", "3.75", "4.0"], ["West", "1.5", "2.25"]]
    tables = quirelle.from_bytes(simple_pdf([grid_page(rows)], fonts=PLAIN)).extract_tables()
    assert len(tables) == 1
    table = tables[0]
    assert list(table) == ["page", "n_rows", "n_cols", "cells"]
    assert table["page"] == 1 and table["n_cols"] == 3
    assert table["cells"][-1] == ["West", "1.5", "2.25"]
    assert table["n_rows"] == len(table["cells"])


def test_prose_is_not_a_table():
    lines = ["This is an ordinary paragraph of text that runs across the page",
             "and continues on the next line without any columns at all in it."]
    content = " ".join("BT /F1 10 Tf 72 {} Td ({}) Tj ET".format(700 - 14 * i, t) for i, t in enumerate(lines))
    assert quirelle.from_bytes(simple_pdf([content], fonts=PLAIN)).extract_tables() == []


def test_a_real_table():
    (table,) = quirelle.open(data_file("camelot-agstat.pdf")).extract_tables()
    assert table["n_rows"] == len(table["cells"]) > 20
    assert all(len(row) == table["n_cols"] == 11 for row in table["cells"])
    # The header rows come first; the serial number and the district are
    # columns of their own.
    assert any(row[1] == "District" for row in table["cells"][:3])
    assert next(row for row in table["cells"] if row[0] == "1")[:4] == ["1", "Balasore", "23.65", "20.81"]


def test_digits_spread_by_character_spacing_stand_in_their_own_cells():
    # One show per row sets a digit in each column: character spacing moves
    # every glyph a column further (a spreadsheet export does so for its
    # single-digit cells). The totals on the right are right-aligned.
    rows = [("North", "4071", "12,480"), ("South", "3520", "7"), ("East", "9104", "815"), ("West", "0000", "0")]
    ops = ["BT /F1 10 Tf 72 700 Td (Region) Tj ET"]
    ops += ["BT /F1 10 Tf {} 700 Td ({}) Tj ET".format(150 + 40 * c, q) for c, q in enumerate(["Q1", "Q2", "Q3", "Q4"])]
    ops.append("BT /F1 10 Tf 330 700 Td (Total) Tj ET")
    for r, (name, digits, total) in enumerate(rows):
        y = 686 - 14 * r
        ops.append("BT /F1 10 Tf 72 {} Td ({}) Tj ET".format(y, name))
        # Helvetica digits are 5.56 pt wide at 10 pt: 34.44 pt of spacing
        # puts them 40 pt apart.
        ops.append("BT 34.44 Tc /F1 10 Tf 150 {} Td ({}) Tj 0 Tc ET".format(y, digits))
        ops.append("BT /F1 10 Tf {:.2f} {} Td ({}) Tj ET".format(362 - 5.56 * len(total), y, total))
    (table,) = quirelle.from_bytes(simple_pdf([" ".join(ops)], fonts=PLAIN)).extract_tables()
    assert table["cells"][-4:] == [[name, *digits, total] for name, digits, total in rows]


def turned_table_page(quarters):
    """A small table drawn turned `quarters` quarter turns anticlockwise
    about the middle of a letter page, as scanned landscape tables are."""
    rows = [["Station", "Rain", "Wind"], ["Alder", "12.5", "4.0"], ["Birch", "7.25", "11.5"],
            ["Cedar", "3.75", "6.5"], ["Damson", "1.5", "9.25"]]
    cos, sin = [(1, 0), (0, 1), (-1, 0), (0, -1)][quarters % 4]
    ops = []
    for r, row in enumerate(rows):
        for c, cell in enumerate(row):
            # Position relative to the page's middle, then turned.
            dx, dy = -100 + 90 * c, 40 - 16 * r
            x, y = 306 + cos * dx - sin * dy, 396 + sin * dx + cos * dy
            ops.append("BT /F1 10 Tf {} {} {} {} {} {} Tm ({}) Tj ET".format(cos, sin, -sin, cos, x, y, cell))
    return " ".join(ops), rows


def test_turned_tables_are_read_in_their_own_orientation():
    for quarters in (1, 2, 3):
        content, rows = turned_table_page(quarters)
        tables = quirelle.from_bytes(simple_pdf([content], fonts=PLAIN)).extract_tables()
        assert [t["cells"] for t in tables] == [rows], quarters


def test_a_table_on_a_rotated_page_reads_as_shown():
    # Drawn a quarter turn anticlockwise, shown a quarter turn clockwise:
    # upright on the screen.
    content, rows = turned_table_page(1)
    pdf = simple_pdf([content], fonts=PLAIN, page_extra="/Rotate 90")
    assert [t["cells"] for t in quirelle.from_bytes(pdf).extract_tables()] == [rows]
