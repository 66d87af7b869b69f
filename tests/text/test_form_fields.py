"""Form fields: the answers a filled-in form shows live in the appearance
streams of its widget annotations, and are read with the page's text."""

import quirelle
from pdf_writer import PdfWriter, ref

HELVETICA = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"


def form_pdf(annotations):
    """One page with the label "Name:" and the given annotations, each
    (dictionary entries, appearance content, appearance BBox)."""
    w = PdfWriter()
    catalog, pages = w.reserve(), w.reserve()
    font = w.add(HELVETICA)
    annots = []
    for entries, content, bbox in annotations:
        appearance = w.add_stream(content.encode("latin-1"),
                                  "/Type /XObject /Subtype /Form /BBox [{}] /Resources << /Font << /Helv {} >> >>"
                                  .format(bbox, ref(font)))
        annots.append(w.add("<< /Type /Annot {} /AP << /N {} >> >>".format(entries, ref(appearance))))
    label = w.add_stream(b"BT /F1 12 Tf 72 700 Td (Name:) Tj ET")
    page = w.add("<< /Type /Page /Parent {} /MediaBox [0 0 612 792] /Contents {} "
                 "/Resources << /Font << /F1 {} >> >> /Annots [{}] >>".format(
                     ref(pages), ref(label), ref(font), " ".join(ref(a) for a in annots)))
    w.add("<< /Type /Pages /Kids [{}] /Count 1 >>".format(ref(page)), pages)
    w.add("<< /Type /Catalog /Pages {} >>".format(ref(pages)), catalog)
    return w.tobytes(catalog)


FIELD = "BT /Helv 12 Tf 2 4 Td ({}) Tj ET"


def test_a_filled_field_reads_beside_its_label():
    # The appearance's BBox starts at 100 100; the Rect puts it after the label.
    pdf = form_pdf([("/Subtype /Widget /FT /Tx /Rect [120 696 320 714]",
                     "BT /Helv 12 Tf 102 104 Td (Jane Doe) Tj ET", "100 100 300 118")])
    doc = quirelle.from_bytes(pdf)
    assert doc.extract_text().split() == ["Name:", "Jane", "Doe"]
    assert "Name: Jane Doe" in doc.to_html()


def test_hidden_fields_and_comments_are_not_the_page_text():
    pdf = form_pdf([
        ("/Subtype /Widget /F 2 /Rect [120 696 320 714]", FIELD.format("hidden"), "0 0 200 18"),
        ("/Subtype /Widget /F 32 /Rect [120 676 320 694]", FIELD.format("noview"), "0 0 200 18"),
        ("/Subtype /FreeText /Rect [120 656 320 674]", FIELD.format("comment"), "0 0 200 18"),
        ("/Subtype /Widget /Rect [120 636 120 636]", FIELD.format("empty"), "0 0 200 18"),
    ])
    assert quirelle.from_bytes(pdf).extract_text().split() == ["Name:"]
