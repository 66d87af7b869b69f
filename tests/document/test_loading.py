"""Loading through the reader: damaged, encrypted and odd page trees."""

import pytest

import quirelle
from fixture_files import data_file
from pdf_writer import PdfWriter, simple_pdf, text_page


def test_broken_cross_reference_table_is_recovered():
    data = simple_pdf([text_page(["one"]), text_page(["two"]), text_page(["three"])])
    assert quirelle.from_bytes(data).page_count() == 3
    # startxref points nowhere and the table's header is wrong
    broken = data.replace(b"startxref\n", b"startxref\n9").replace(b"xref\n0", b"xref\n5")
    assert quirelle.from_bytes(broken).page_count() == 3
    assert quirelle.from_bytes(data[: data.rindex(b"xref")]).page_count() == 3  # no table at all


def test_offsets_pointing_elsewhere_are_recovered():
    w = PdfWriter()
    w.add("<< /Type /Catalog /Pages 2 0 R >>")
    w.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>")
    assert quirelle.from_bytes(w.tobytes(1, broken_xref=True)).page_count() == 1


def test_unreadable_page_tree_gives_no_pages():
    w = PdfWriter()
    w.add("<< /Type /Catalog /Pages 5 0 R >>")
    w.add("<< /Producer (nothing) >>")
    assert quirelle.from_bytes(w.tobytes(1)).page_count() == 0


EMPTY_USER_PASSWORD = ["enc-r2-rc4-40.pdf", "enc-r3-rc4-128.pdf", "enc-r4-aes-128.pdf", "enc-r6-aes-256.pdf"]


def readable(pdf):
    """What decryption must restore: strings, content, font and image streams."""
    return (pdf.extract_text(), pdf._dbg_spans(1), pdf.extract_links(), pdf.extract_images(), pdf.extract_fonts())


@pytest.mark.parametrize("name", EMPTY_USER_PASSWORD)
def test_encrypted_with_an_empty_user_password_reads_like_the_plain_file(name):
    plain = readable(quirelle.open(data_file("enc-plain.pdf")))
    assert plain[0] == "Sealed words\nOpened without a password\n"
    assert readable(quirelle.open(data_file(name))) == plain


@pytest.mark.parametrize("name", ["enc-r4-aes-128-user-password.pdf", "enc-r6-aes-256-user-password.pdf"])
def test_encrypted_with_a_real_user_password_fails(name):
    path = data_file(name)
    with pytest.raises(ValueError, match="^open failed: "):
        quirelle.open(path)
    with open(path, "rb") as f:
        data = f.read()
    with pytest.raises(ValueError, match="^parse failed: "):
        quirelle.from_bytes(data)


def test_root_only_in_a_damaged_cross_reference_stream():
    # Recovery finds no trailer keyword; the Root is read from the stream's
    # dictionary, and without one the /Type /Catalog object is the root.
    data = simple_pdf([text_page(["one"])])
    body = data[:data.index(b"\nxref\n") + 1]

    def with_xref_stream(root):
        return body + (b"9 0 obj\n<< /Type /XRef /Size 10 /W [1 3 0] " + root + b" /Length 8 /Filter "
                       b"/ASCII85Decode >>\nstream\n\x01\x02{}\x7f~>\nendstream\nendobj\n"
                       b"startxref\n%d\n%%%%EOF\n" % len(body))

    assert quirelle.from_bytes(with_xref_stream(b"/Root 1 0 R")).extract_text() == "one\n"
    assert quirelle.from_bytes(with_xref_stream(b"")).extract_text() == "one\n"
    without_catalog = body.replace(b"/Type /Catalog", b"/Type /Catalogue")
    with pytest.raises(ValueError, match="^parse failed: "):
        quirelle.from_bytes(without_catalog)


def test_pages_of_a_lost_page_tree_are_found():
    # The Pages root is missing; the two page objects survive.
    w = PdfWriter()
    w.add("<< /Type /Catalog /Pages 9 0 R >>")
    w.add("<< /Type /Page /Parent 9 0 R /MediaBox [0 0 10 10] >>")
    w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    w.add("<< /Type /Page /Parent 9 0 R /MediaBox [0 0 10 10] >>")
    assert quirelle.from_bytes(w.tobytes(1)).page_count() == 2

