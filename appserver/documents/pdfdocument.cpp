/*
 * Renders a PdfDocument in two passes. PdfLayout walks the blocks in the order they were added and
 * keeps a vertical cursor, m_y. It records each page as a list of text, rectangle and line
 * operations, and opens a new page when a block would pass kBottom. It measures every string with
 * the same cairo context and fonts that will draw it, so the widths used for cutting and aligning
 * match the output. Footers and page numbers are added only once every page exists, because the
 * page count is known only then. toPdf replays the operations onto a cairo PDF surface that
 * streams into a QByteArray.
 */
#include "documents/pdfdocument.h"

#include "core/errors.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

namespace vk::server {

namespace {

// Points on an A4 page, measured from its top-left corner; y of text is its baseline.
constexpr double kPageWidth = 595;
constexpr double kPageHeight = 842;
constexpr double kLeft = 40;
constexpr double kRight = 555;
// The coloured title band fills the top of the first page; content starts 30 points below it, at
// kFirstTop.
constexpr double kBandHeight = 96;
constexpr double kFirstTop = 126;    // below the title band
constexpr double kFollowingTop = 56; // below a continued page's running title
constexpr double kBottom = 770;      // content stays above the footer
constexpr double kFooterLast = 806;  // baseline of the last footer line
constexpr double kFooterLeading = 14;
constexpr double kRowHeight = 18;
// Applied on each side of a table cell, inside its column bounds.
constexpr double kCellPadding = 4;
// The point size of every table cell, headings and totals included.
constexpr double kTableText = 9;

// The family asked of fontconfig; matchFace takes whatever file it best matches.
const char* const kFontFamily = "DejaVu Sans";

// Used when no creation time is set, so the output does not depend on when it is run.
QString defaultCreated() {
    return QStringLiteral("2000-01-01T00:00:00");
}

// One recorded drawing step; y is the text baseline, and size is in points.
struct TextOp {
    double x;
    double y;
    QString text;
    double size;
    bool bold;
    QColor colour;
};
struct RectOp {
    double x;
    double y;
    double width;
    double height;
    QColor fill;
};
struct LineOp {
    double x1;
    double y1;
    double x2;
    double y2;
    double width;
    QColor colour;
};
using Op = std::variant<TextOp, RectOp, LineOp>;
using Page = std::vector<Op>;

const QColor kText(Qt::black);
const QColor kGrey(0x66, 0x66, 0x66);
const QColor kHeadFill(0xdc, 0xe6, 0xf1);
const QColor kStripe(0xf3, 0xf6, 0xfa);

// Control characters print as spaces; the rest goes out as UTF-8.
QByteArray printable(const QString& text) {
    // Only characters of category Other_Control change; for example, "a\tb" becomes "a b".
    // Measuring and drawing both pass text through here, so they see the same string.
    QString t = text;
    for (QChar& c : t) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return t.toUtf8();
}

struct FaceDeleter {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using Face = std::unique_ptr<cairo_font_face_t, FaceDeleter>;

// The face of the font file fontconfig picks. Faces are made from a pattern of our own rather
// than cairo's toy font names, which leak a pattern per face in this cairo.
Face matchFace(bool bold) {
    FcPattern* wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFontFamily));
    FcPatternAddInteger(wanted, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted, FC_SLANT, FC_SLANT_ROMAN);
    // The configuration and default substitutions fill in the properties that FcFontMatch needs
    // before it compares fonts.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    // The request pattern is released once matched. The matched one is released only after the
    // face has been made from it.
    FcPatternDestroy(wanted);
    if (!found)
        throw vk::Error(QStringLiteral("PDF için yazı tipi bulunamadı"));
    Face face(cairo_ft_font_face_create_for_pattern(found));
    FcPatternDestroy(found);
    // A face that fails to load raises an error here instead of drawing nothing later.
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
        throw vk::Error(QStringLiteral("PDF için yazı tipi yüklenemedi"));
    return face;
}

// The regular and the bold face, for one document.
struct Fonts {
    // Each toPdf call builds its own pair, and both are released when the call returns.
    Face regular = matchFace(false);
    Face bold = matchFace(true);
};

void selectFont(cairo_t* cr, const Fonts& fonts, double size, bool bold) {
    cairo_set_font_face(cr, bold ? fonts.bold.get() : fonts.regular.get());
    cairo_set_font_size(cr, size);
}

void setColour(cairo_t* cr, const QColor& colour) {
    // Converting to RGB first makes colours given in other models work; cairo takes components
    // from 0 to 1.
    const QColor c = colour.toRgb();
    cairo_set_source_rgb(cr, c.redF(), c.greenF(), c.blueF());
}

// cairo's write callback: each chunk the PDF surface emits is appended to the QByteArray passed as
// the closure.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data),
                                              qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

} // namespace

// Places every block on pages, measuring text with the context that will draw it.
class PdfLayout {
public:
    PdfLayout(const PdfDocument& doc, cairo_t* cr, const Fonts& fonts)
        : m_doc(doc), m_cr(cr), m_fonts(fonts) {}

    // firstPage must run first, because every text and shape is pushed onto m_pages.back();
    // finishPages must run last, because numbering needs the final page count.
    std::vector<Page> run() {
        firstPage();
        for (const PdfDocument::Block& block : m_doc.m_blocks)
            std::visit([this](const auto& b) { place(b); }, block);
        finishPages();
        return std::move(m_pages);
    }

private:
    // Selecting the font changes the context's state; the result is the pen advance, not the ink
    // width.
    double width(const QString& text, double size, bool bold) {
        selectFont(m_cr, m_fonts, size, bold);
        const QByteArray utf8 = printable(text);
        cairo_text_extents_t e;
        cairo_text_extents(m_cr, utf8.constData(), &e);
        return e.x_advance;
    }

    // The text cut with "…" so that it is at most `room` wide.
    QString fitted(const QString& text, double room, double size, bool bold) {
        if (width(text, size, bold) <= room)
            return text;
        const QString ellipsis = QStringLiteral("…");
        QString cut = text;
        while (!cut.isEmpty() && width(cut + ellipsis, size, bold) > room)
            cut.chop(1);
        return cut.trimmed() + ellipsis;
    }

    // Empty text records nothing, so blank values leave no operation behind.
    void text(double x, double y, const QString& t, double size, bool bold, const QColor& c) {
        if (!t.isEmpty())
            m_pages.back().push_back(TextOp{x, y, t, size, bold, c});
    }
    void rightText(double right, double y, const QString& t, double size, bool bold,
                   const QColor& c) {
        text(right - width(t, size, bold), y, t, size, bold, c);
    }

    // The band spans the full page width. The title at 22 points and the subtitle at 13 points,
    // both white, are cut to the 515-point content width.
    void firstPage() {
        m_pages.emplace_back();
        m_pages.back().push_back(RectOp{0, 0, kPageWidth, kBandHeight, m_doc.m_accent});
        text(kLeft, 46, fitted(m_doc.m_title, kRight - kLeft, 22, true), 22, true, Qt::white);
        text(kLeft, 74, fitted(m_doc.m_subtitle, kRight - kLeft, 13, false), 13, false, Qt::white);
        m_y = kFirstTop;
    }

    // A continued page repeats the title at 11 points in the accent colour over a rule at y 48.
    void nextPage() {
        m_pages.emplace_back();
        text(kLeft, 40, fitted(m_doc.m_title, kRight - kLeft, 11, true), 11, true, m_doc.m_accent);
        m_pages.back().push_back(LineOp{kLeft, 48, kRight, 48, 0.8, m_doc.m_accent});
        m_y = kFollowingTop;
    }

    // Moves to a new page unless `height` more points fit on this one.
    void room(double height) {
        // For example, with m_y at 760 and a height of 24, the sum 784 passes 770, so the next
        // rows start at 56 on a new page.
        if (m_y + height > kBottom)
            nextPage();
    }

    // Each row advances 24 points. The label is cut to 145 points at the left margin, and the
    // value runs from x 190 to the right margin.
    void place(const PdfDocument::Fields& rows) {
        for (const auto& [label, value] : rows) {
            room(24);
            m_y += 24;
            text(kLeft, m_y, fitted(label, 145, 11, true), 11, true, kText);
            text(190, m_y, fitted(value, kRight - 190, 11, false), 11, false, kText);
        }
    }

    // 58 points are reserved: the rule sits 24 below the cursor and the baselines 58 below it. The
    // amount is right-aligned at 16 points, and the label is not cut.
    void place(const PdfDocument::Total& t) {
        room(58);
        m_pages.back().push_back(LineOp{kLeft, m_y + 24, kRight, m_y + 24, 0.8, m_doc.m_accent});
        m_y += 58;
        text(kLeft, m_y, t.label, 13, true, kText);
        rightText(kRight, m_y, t.amount, 16, true, m_doc.m_accent);
    }

    void place(const PdfDocument::Heading& h) {
        room(30 + 2 * kRowHeight); // not alone at the foot of a page
        m_y += 30;
        text(kLeft, m_y, fitted(h.text, kRight - kLeft, 13, true), 13, true, m_doc.m_accent);
    }

    // Runs of spaces collapse. A blank input line still yields an empty line and so a blank gap. A
    // single word wider than 515 points keeps a line of its own and is cut by fitted.
    void place(const PdfDocument::Paragraph& p) {
        constexpr double size = 10;
        constexpr double leading = 14;
        QStringList lines;
        // A line break of the text starts a new line; a word that does not fit goes to the next.
        for (const QString& given : p.text.split(u'\n')) {
            QString line;
            for (const QString& word : given.split(u' ', Qt::SkipEmptyParts)) {
                const QString longer = line.isEmpty() ? word : line + u' ' + word;
                if (!line.isEmpty() && width(longer, size, false) > kRight - kLeft) {
                    lines.append(line);
                    line = word;
                } else {
                    line = longer;
                }
            }
            lines.append(line);
        }
        // A 6-point gap separates the paragraph from the block above.
        m_y += 6;
        for (const QString& l : std::as_const(lines)) {
            room(leading);
            m_y += leading;
            text(kLeft, m_y, fitted(l, kRight - kLeft, size, false), size, false, kText);
        }
    }

    struct Cells {
        std::vector<double> left;
        std::vector<double> right;
    };

    // Weights of zero or less count as 0. When all are 0, each column gets an equal share. For
    // example, weights 2, 1, 1 give 257.5, 128.75 and 128.75 points.
    Cells columns(const DocumentTable& t) const {
        double total = 0;
        for (const DocumentTable::Column& c : t.columns)
            total += c.weight > 0 ? c.weight : 0;
        Cells cells;
        double x = kLeft;
        for (const DocumentTable::Column& c : t.columns) {
            const double share =
                total > 0 ? (c.weight > 0 ? c.weight : 0) / total : 1.0 / double(t.columns.size());
            cells.left.push_back(x);
            x += share * (kRight - kLeft);
            cells.right.push_back(x);
        }
        return cells;
    }

    void row(const DocumentTable& t, const Cells& cells, const QStringList& values, bool bold,
             const QColor& fill) {
        // An invalid QColor means no fill; plain rows and totals pass one.
        if (fill.isValid())
            m_pages.back().push_back(RectOp{kLeft, m_y, kRight - kLeft, kRowHeight, fill});
        // 12.5 points down from the row top puts 9-point text inside the 18-point row.
        const double baseline = m_y + 12.5;
        for (qsizetype i = 0; i < t.columns.size(); ++i) {
            const double left = cells.left[size_t(i)] + kCellPadding;
            const double right = cells.right[size_t(i)] - kCellPadding;
            // A row shorter than the columns fills the missing cells with empty text through
            // value(i).
            const QString value = fitted(values.value(i), right - left, kTableText, bold);
            const double w = width(value, kTableText, bold);
            double x = left;
            switch (t.columns[i].align) {
            case DocumentTable::Align::Right:
                x = right - w;
                break;
            case DocumentTable::Align::Center:
                x = (left + right - w) / 2;
                break;
            case DocumentTable::Align::Left:
                break;
            }
            text(x, baseline, value, kTableText, bold, kText);
        }
        m_y += kRowHeight;
    }

    void head(const DocumentTable& t, const Cells& cells) {
        QStringList titles;
        for (const DocumentTable::Column& c : t.columns)
            titles.append(c.title);
        row(t, cells, titles, true, kHeadFill);
    }

    // The table starts 14 points below the cursor and needs room for the header and one row.
    // Whenever the next row would pass kBottom, a new page starts 8 points lower and repeats the
    // header. Rows at odd indexes (the second, fourth, …) get the stripe.
    void place(const DocumentTable& t) {
        if (t.columns.isEmpty())
            return;
        const Cells cells = columns(t);
        m_y += 14;
        room(2 * kRowHeight);
        head(t, cells);
        for (qsizetype r = 0; r < t.rows.size(); ++r) {
            if (m_y + kRowHeight > kBottom) {
                nextPage();
                m_y += 8;
                head(t, cells);
            }
            row(t, cells, t.rows[r], false, r % 2 == 1 ? kStripe : QColor());
        }
        if (!t.totals.isEmpty()) {
            room(kRowHeight);
            // The rule is drawn along the top edge of the bold totals row.
            m_pages.back().push_back(LineOp{kLeft, m_y, kRight, m_y, 0.8, m_doc.m_accent});
            row(t, cells, t.totals, true, QColor());
        }
    }

    // The footer on every page, and page numbers when there is more than one.
    void finishPages() {
        const qsizetype lines = m_doc.m_footer.size();
        for (size_t p = 0; p < m_pages.size(); ++p) {
            Page& page = m_pages[p];
            for (qsizetype i = 0; i < lines; ++i)
                page.push_back(TextOp{kLeft, kFooterLast - kFooterLeading * double(lines - 1 - i),
                                      fitted(m_doc.m_footer[i], kRight - kLeft - 80, 9, false), 9,
                                      false, kGrey});
            if (m_pages.size() > 1) {
                const QString number =
                    QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(m_pages.size());
                page.push_back(
                    TextOp{kRight - width(number, 9, false), kFooterLast, number, 9, false, kGrey});
            }
        }
    }

    const PdfDocument& m_doc;
    cairo_t* m_cr;
    const Fonts& m_fonts;
    std::vector<Page> m_pages;
    // The cursor: the baseline of the last text or the bottom of the last table row; nextPage
    // resets it.
    double m_y = 0;
};

PdfDocument::PdfDocument(QString title, QString subtitle)
    : m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_accent(0x1f, 0x4e, 0x79) {}

void PdfDocument::setCreated(const QDateTime& when) {
    m_created = when;
}

void PdfDocument::setName(const QString& name) {
    m_name = name;
}

void PdfDocument::setAccent(const QColor& colour) {
    m_accent = colour;
}

void PdfDocument::setFooter(const QStringList& lines) {
    m_footer = lines;
}

void PdfDocument::addFields(const Fields& rows) {
    m_blocks.append(rows);
}

void PdfDocument::addTotal(const QString& label, const QString& amount) {
    m_blocks.append(Total{label, amount});
}

void PdfDocument::addTable(const DocumentTable& table) {
    m_blocks.append(table);
}

void PdfDocument::addHeading(const QString& text) {
    m_blocks.append(Heading{text});
}

void PdfDocument::addParagraph(const QString& text) {
    m_blocks.append(Paragraph{text});
}

// A new context, fonts and layout are made on each call, so nothing carries over between
// documents. The drawing context is destroyed at the end of the inner block before the surface is
// finished and checked, and a failure at either stage raises vk::Error.
QByteArray PdfDocument::toPdf() const {
    const Fonts fonts;
    QByteArray out;
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(appendTo, &out, kPageWidth, kPageHeight));
    cairo_pdf_surface_restrict_to_version(surface.get(), CAIRO_PDF_VERSION_1_5);
    const QString created = m_created.isValid()
                                ? m_created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                : defaultCreated();
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE,
                                   created.toUtf8().constData());
    // For example, title "A" and subtitle "B" give "A - B"; a set name takes precedence.
    const QString name = !m_name.isEmpty()      ? m_name
                         : m_subtitle.isEmpty() ? m_title
                                                : m_title + QStringLiteral(" - ") + m_subtitle;
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                   printable(name).constData());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Velkor B2B");
    {
        const std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
        cairo_t* cr = context.get();
        // Layout measures with the same context that then draws, so the recorded positions fit the
        // rendered widths.
        const std::vector<Page> pages = PdfLayout(*this, cr, fonts).run();
        for (const Page& page : pages) {
            for (const Op& op : page) {
                if (const auto* t = std::get_if<TextOp>(&op)) {
                    selectFont(cr, fonts, t->size, t->bold);
                    setColour(cr, t->colour);
                    cairo_move_to(cr, t->x, t->y);
                    cairo_show_text(cr, printable(t->text).constData());
                } else if (const auto* r = std::get_if<RectOp>(&op)) {
                    setColour(cr, r->fill);
                    cairo_rectangle(cr, r->x, r->y, r->width, r->height);
                    cairo_fill(cr);
                } else if (const auto* l = std::get_if<LineOp>(&op)) {
                    setColour(cr, l->colour);
                    cairo_set_line_width(cr, l->width);
                    cairo_move_to(cr, l->x1, l->y1);
                    cairo_line_to(cr, l->x2, l->y2);
                    cairo_stroke(cr);
                }
            }
            // Each recorded page is emitted as one PDF page.
            cairo_show_page(cr);
        }
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
            throw vk::Error(QStringLiteral("PDF oluşturulamadı: %1")
                                .arg(QString::fromUtf8(cairo_status_to_string(cairo_status(cr)))));
    }
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw vk::Error(QStringLiteral("PDF oluşturulamadı: %1")
                            .arg(QString::fromUtf8(
                                cairo_status_to_string(cairo_surface_status(surface.get())))));
    return out;
}

} // namespace vk::server
