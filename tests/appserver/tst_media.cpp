/*
 * Checks the image and document generators by reading their output back with independent readers.
 * GIFs from writeAnimatedGif are decoded again through Qt's GIF reader and compared with their
 * sources, either pixel for pixel or within a tolerance. PDFs from PdfDocument are written to a
 * temporary file and read through the poppler command-line tools, and the tests search the
 * extracted text and metadata. Part pictures, adverts and banners are checked for size, for the
 * same bytes on repeated calls and for variety between variants. The helpers at the top build the
 * test inputs, and each slot makes its own, so the slots share no state.
 */
#include "documents/pdfdocument.h"
#include "seed/gifwriter.h"
#include "seed/pictures.h"

#include "core/errors.h"

#include <QBuffer>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vk::server;

namespace {

// Frames of pseudo-random pixels drawn from `colours` distinct colours: noise makes the LZW
// table fill and restart many times.
QList<QImage> noiseFrames(int colours, QSize size, int frames) {
    QList<QImage> result;
    // A fixed seed makes every call return the same frames, so a test can rebuild its input and
    // compare GIF bytes between calls.
    quint32 state = 12345;
    for (int f = 0; f < frames; ++f) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Linear congruential step. quint32 arithmetic wraps modulo 2^32, and the step
                // relies on that wrap.
                state = state * 1103515245u + 12345u;
                // The upper 16 bits pick the index because the low bits of such a generator repeat
                // with short periods. For example, colours = 3 yields only the indices 0, 1 or 2.
                const int i = static_cast<int>((state >> 16) % static_cast<quint32>(colours));
                // Red alone equals i, so each index in 0..255 maps to its own RGB value. A frame
                // therefore holds at most `colours` distinct colours, and the GIF must reproduce
                // them exactly.
                image.setPixel(x, y, qRgb(i, 255 - i, (i * 37) % 256));
            }
        }
        result.append(image);
    }
    return result;
}

// What the GIF reader reports: the frames converted to RGB32 so they compare equal to RGB32
// sources, the loop count, and the delay of the last frame read.
struct DecodedGif {
    QList<QImage> frames;
    int loopCount = 0;
    int delay = 0;
};

// Reads every frame from memory through Qt's GIF plugin. A frame that fails to read ends the loop,
// so a broken stream shows up as fewer frames than expected.
DecodedGif decodeGif(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    DecodedGif out;
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        QImage frame;
        if (!reader.read(&frame))
            break;
        out.frames.append(frame.convertToFormat(QImage::Format_RGB32));
        // Qt gives the delay in milliseconds, while GIF stores hundredths of a second, so a delay
        // of 7 given to the writer reads back as 70. Only the last frame's value is kept, which is
        // enough because each test passes a single delay per GIF.
        out.delay = reader.nextImageDelay();
    }
    out.loopCount = reader.loopCount();
    return out;
}

// Returns the largest absolute difference in any one colour channel over all pixels, so identical
// images give 0. The loops follow a's dimensions, so b must be at least as large as a.
int maxChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

// Converts each frame to RGB32 first, so equal colours held in different image formats count once.
QSet<QRgb> distinctColours(const QList<QImage>& frames) {
    QSet<QRgb> colours;
    for (const QImage& frame : frames) {
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                colours.insert(rgb.pixel(x, y));
    }
    return colours;
}

// Builds a one-page receipt with a title and subtitle, two footer lines, two label/value fields
// and a total. Its strings carry Ö, Ş, Ğ, ç and both Turkish i letters, so a reader can show
// whether the text survived encoding.
PdfDocument samplePdf() {
    PdfDocument pdf(QStringLiteral("Velkor Otomotiv Parts"),
                    QStringLiteral("Ödeme Makbuzu (kopya)"));
    pdf.setFooter({QStringLiteral("Bu belge bilgi amaçlıdır."), QStringLiteral("www.velkor.test")});
    pdf.addFields({{QStringLiteral("Bayi"), QStringLiteral("Işık Oto Yedek Parça, Eğirdir")},
                   {QStringLiteral("İşlem Tarihi"), QStringLiteral("01.02.2026 10:15")}});
    pdf.addTotal(QStringLiteral("Tahsil Edilen Tutar"), QStringLiteral("1.250,00 TL"));
    return pdf;
}

// What a reader takes out of the PDF: its text by pages (pdftotext), or its facts (pdfinfo).
QString poppler(const char* program, const QByteArray& pdf, QStringList arguments) {
    // qFatal stops the whole run rather than failing one case, because without the tool no PDF
    // check can work.
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (path.isEmpty())
        qFatal("%s (poppler-utils) is needed", program);
    // The tools read a path, so the PDF goes to a file. The directory and its file are removed
    // when this function returns, after the process has finished.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("d.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        qFatal("cannot write the PDF");
    file.close();
    // The placeholder argument FILE is replaced by the real path, so callers can build their
    // argument lists before the file exists.
    arguments.replaceInStrings(QStringLiteral("FILE"), file.fileName());
    QProcess p;
    p.start(path, arguments);
    // A timeout after 30 s or a non-zero exit returns a marker text holding stderr instead of
    // aborting. The caller's contains() check then fails and prints that text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(QString::fromLatin1(program), QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// -layout keeps each table row on one line, and "-" sends the text to standard output. pdftotext
// ends each page with a form feed, which pdfTableOverPages splits on.
QString pdfText(const QByteArray& pdf) {
    return poppler("pdftotext", pdf,
                   {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                    QStringLiteral("FILE"), QStringLiteral("-")});
}

// pdfinfo prints "Key: value" lines such as the page count, title and dates, which the tests match
// with contains or a regular expression.
QString pdfInfo(const QByteArray& pdf) {
    return poppler("pdfinfo", pdf,
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("FILE")});
}

// A three-column table of `rows` rows with zero-padded numbers, so row 7 gets a code ending in
// 0007. Every code is unique and can be counted in the extracted text. The totals row leaves its
// first cell empty.
DocumentTable articleTable(int rows) {
    DocumentTable t;
    t.columns = {{QStringLiteral("Kod"), 1},
                 {QStringLiteral("Ürün Adı"), 3},
                 {QStringLiteral("Tutar"), 1, DocumentTable::Align::Right}};
    for (int i = 1; i <= rows; ++i)
        t.rows.append({QStringLiteral("VLK-%1").arg(i, 4, 10, QLatin1Char('0')),
                       QStringLiteral("ÖN FREN BALATASI %1").arg(i), QStringLiteral("1.250,00")});
    t.totals = {QString(), QStringLiteral("Genel Toplam"), QStringLiteral("99.999,99")};
    return t;
}

// Seven group names in upper case, several with the dotted capital İ, used to check that each
// group draws its own picture.
const QStringList kGroups{
    QStringLiteral("FREN SİSTEMİ"), QStringLiteral("FİLTRELER"),  QStringLiteral("SÜSPANSİYON"),
    QStringLiteral("MOTOR"),        QStringLiteral("AYDINLATMA"), QStringLiteral("YAĞLAR"),
    QStringLiteral("AKSESUAR"),
};

} // namespace

class MediaTest : public QObject {
    Q_OBJECT

private slots:
    void gifRoundTrip_data();
    void gifRoundTrip();
    void gifWithManyColours();
    void gifIsDeterministic();
    void gifRejectsBadFrames();

    void pdfReadsBack();
    void pdfIsReproducible();
    void pdfTableOverPages();
    void pdfCutsWhatDoesNotFit();

    void partPictures();
    void adverts_data();
    void adverts();
    void banners_data();
    void banners();
    void imageBytesFormats_data();
    void imageBytesFormats();
};

// Each row gives the colour count, frame size, frame count and expected global colour table size.
// That size is the colour count rounded up to a power of two, and at least 2: 3 colours need 4
// entries, and 17 need 32.
void MediaTest::gifRoundTrip_data() {
    QTest::addColumn<int>("colours");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("frameCount");
    QTest::addColumn<int>("tableEntries");

    QTest::newRow("one colour, still") << 1 << QSize(7, 5) << 1 << 2;
    QTest::newRow("two colours") << 2 << QSize(33, 17) << 2 << 2;
    QTest::newRow("three colours") << 3 << QSize(20, 10) << 3 << 4;
    QTest::newRow("seventeen colours") << 17 << QSize(64, 48) << 2 << 32;
    // 256 colours fill the largest table a GIF allows, so no colour may be merged.
    QTest::newRow("256 colours, table restarts") << 256 << QSize(160, 120) << 3 << 256;
    // A single pixel is the smallest frame the encoder must still round-trip.
    QTest::newRow("single pixel") << 1 << QSize(1, 1) << 1 << 2;
}

void MediaTest::gifRoundTrip() {
    QFETCH(int, colours);
    QFETCH(QSize, size);
    QFETCH(int, frameCount);
    QFETCH(int, tableEntries);

    const QList<QImage> frames = noiseFrames(colours, size, frameCount);
    const QByteArray gif = writeAnimatedGif(frames, 7);
    // The GIF89a signature must lead the stream, and the stream must end with the trailer byte
    // 0x3B.
    QVERIFY(gif.startsWith("GIF89a"));
    QVERIFY(gif.endsWith('\x3b'));
    // Byte 10 is the packed field of the logical screen descriptor, which follows 6 signature
    // bytes and two 16-bit dimensions. Its low three bits N give 2^(N+1) entries, written here as
    // 2 << N, so N = 4 means 32.
    QCOMPARE(2 << (gif.at(10) & 7), tableEntries);
    // The looping application extension must appear exactly when there is more than one frame.
    QCOMPARE(gif.contains("NETSCAPE2.0"), frameCount > 1);

    const DecodedGif decoded = decodeGif(gif);
    QCOMPARE(decoded.frames.size(), frameCount);
    for (int i = 0; i < frameCount; ++i) {
        QCOMPARE(decoded.frames[i].size(), size);
        // Exact equality: with at most 256 colours nothing is reduced, so every pixel must come
        // back unchanged.
        QVERIFY2(decoded.frames[i] == frames[i], qPrintable(QStringLiteral("frame %1").arg(i)));
    }
    // A delay of 7 hundredths of a second is reported as 70 ms.
    QCOMPARE(decoded.delay, 70);
    // Qt reports an endless loop as -1 and a GIF without loop extension as 0.
    QCOMPARE(decoded.loopCount, frameCount > 1 ? -1 : 0);
}

void MediaTest::gifWithManyColours() {
    // 4096 colours in smooth gradients: reduced to 256, each pixel close to its source.
    QImage gradient(64, 64, QImage::Format_RGB32);
    // Red and green each step by 4 over 64 positions, and blue follows x. That gives 64 × 64 =
    // 4096 distinct colours, which the encoder must reduce to 256.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.setPixel(x, y, qRgb(x * 4, y * 4, 255 - x * 2));
    // The second frame is mirrored horizontally, so it holds the same colours in other places.
    const QList<QImage> frames{gradient, gradient.mirrored(true, false)};
    const QByteArray gif = writeAnimatedGif(frames, 10);
    // The reduced frames still fill the largest global table of 256 entries.
    QCOMPARE(2 << (gif.at(10) & 7), 256);

    const DecodedGif decoded = decodeGif(gif);
    QCOMPARE(decoded.frames.size(), 2);
    // Up to 16 per channel is allowed for the reduction. When that is exceeded, the message prints
    // the measured difference.
    for (int i = 0; i < 2; ++i)
        QVERIFY2(maxChannelDifference(decoded.frames[i], frames[i]) <= 16,
                 qPrintable(QString::number(maxChannelDifference(decoded.frames[i], frames[i]))));
}

void MediaTest::gifIsDeterministic() {
    // 40 colours fit a palette exactly, so this checks the exact path for byte-identical output on
    // repeated calls.
    const QList<QImage> exact = noiseFrames(40, QSize(50, 30), 3);
    QCOMPARE(writeAnimatedGif(exact, 5), writeAnimatedGif(exact, 5));
    // For fixed y, red differs for each x, and green differs for each y, so all 4900 pixels are
    // distinct colours. This sends the frames through the reduction path, which must also be
    // repeatable.
    QImage many(70, 70, QImage::Format_RGB32);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            many.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, (x * y) % 256));
    QCOMPARE(writeAnimatedGif({many, many.mirrored()}, 5),
             writeAnimatedGif({many, many.mirrored()}, 5));
}

void MediaTest::gifRejectsBadFrames() {
    // An empty frame list throws vk::Error instead of producing a GIF.
    QVERIFY_THROWS_EXCEPTION(vk::Error, writeAnimatedGif({}, 5));
    const QList<QImage> mixed{noiseFrames(2, QSize(10, 10), 1).first(),
                              noiseFrames(2, QSize(10, 11), 1).first()};
    QVERIFY_THROWS_EXCEPTION(vk::Error, writeAnimatedGif(mixed, 5));
}

// A reader finds the Turkish letters as they were written, and the document facts.
void MediaTest::pdfReadsBack() {
    // The output must start with a PDF header of some 1.x version.
    const QByteArray pdf = samplePdf().toPdf();
    QVERIFY(pdf.startsWith("%PDF-1."));
    const QString text = pdfText(pdf);
    // Each string must come back whole, both the fields and the footer, with its Turkish letters
    // intact.
    for (const QString& expected :
         {QStringLiteral("Velkor Otomotiv Parts"), QStringLiteral("Ödeme Makbuzu (kopya)"),
          QStringLiteral("Işık Oto Yedek Parça, Eğirdir"), QStringLiteral("İşlem Tarihi"),
          QStringLiteral("1.250,00 TL"), QStringLiteral("Bu belge bilgi amaçlıdır.")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n") + text));
    QVERIFY2(!text.contains(QStringLiteral("Sayfa")), qPrintable(text)); // one page: no numbers
    const QString info = pdfInfo(pdf);
    // The Pages line must read exactly 1. The trailing \n stops a count such as 10 from matching.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // The document title in the metadata is the two constructor strings joined by " - ".
    QVERIFY2(info.contains(QStringLiteral("Velkor Otomotiv Parts - Ödeme Makbuzu (kopya)")),
             qPrintable(info));
}

// The same document gives the same bytes, whenever it is made; its date is the one set.
void MediaTest::pdfIsReproducible() {
    // Two builds of the same document, made a second apart, must match byte for byte.
    const QByteArray first = samplePdf().toPdf();
    QTest::qWait(1100); // a second later: a clock in the output would show
    QCOMPARE(samplePdf().toPdf(), first);
    // Without setCreated, the metadata shows a fixed default date, checked here by its year.
    QVERIFY2(pdfInfo(first).contains(QStringLiteral("2000")), qPrintable(pdfInfo(first)));

    PdfDocument dated = samplePdf();
    // Setting a creation date and a name changes the bytes, and both appear in the metadata.
    dated.setCreated(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
    dated.setName(QStringLiteral("Dekont 42"));
    const QByteArray pdf = dated.toPdf();
    QVERIFY(pdf != first);
    const QString info = pdfInfo(pdf);
    QVERIFY2(info.contains(QStringLiteral("2026")) && info.contains(QStringLiteral("Dekont 42")),
             qPrintable(info));
}

// A table longer than a page goes on over the next ones with its header again, every row
// once, the totals last, and the pages numbered.
void MediaTest::pdfTableOverPages() {
    // The footer line set here must appear on every page, next to the page number.
    PdfDocument doc(QStringLiteral("Alınan Siparişler"), QStringLiteral("01.01.2026 - 31.01.2026"));
    doc.setFooter({QStringLiteral("Velkor Otomotiv Parts")});
    doc.addHeading(QStringLiteral("Satırlar"));
    doc.addTable(articleTable(120));
    // A long paragraph follows the table, so the totals' position can be checked against what
    // comes after them.
    doc.addParagraph(QStringLiteral("Son satır notu: ") + QStringLiteral("uzun ").repeated(60));
    const QString text = pdfText(doc.toPdf());
    // SkipEmptyParts drops the empty piece after the last form feed, so pages.size() is the page
    // count.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    // At least three pages are expected from 120 rows plus the paragraph.
    QVERIFY2(pages.size() >= 3, qPrintable(text));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // Every page carries its number and the real total, e.g. "Sayfa 2 / 3", together with the
        // footer and the repeated column header.
        QVERIFY2(pages[p].contains(QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(pages.size())),
                 qPrintable(pages[p]));
        QVERIFY2(pages[p].contains(QStringLiteral("Velkor Otomotiv Parts")), qPrintable(pages[p]));
        QVERIFY2(pages[p].contains(QStringLiteral("Ürün Adı")), qPrintable(pages[p]));
    }
    // Each code appears exactly once, so no row is lost or repeated at a page break.
    for (int i = 1; i <= 120; ++i)
        QCOMPARE(text.count(QStringLiteral("VLK-%1").arg(i, 4, 10, QLatin1Char('0'))), 1);
    // The last row comes before the totals, and the totals come before the paragraph, even when
    // the table spans pages.
    QVERIFY(text.indexOf(QStringLiteral("VLK-0120")) <
            text.indexOf(QStringLiteral("Genel Toplam")));
    QVERIFY(text.indexOf(QStringLiteral("Genel Toplam")) <
            text.indexOf(QStringLiteral("Son satır notu")));
    QVERIFY2(text.contains(QStringLiteral("99.999,99")), qPrintable(text));
}

// A cell longer than its column is cut with an ellipsis, control characters print as spaces, a
// paragraph's line breaks hold, and an empty document is still one page.
void MediaTest::pdfCutsWhatDoesNotFit() {
    DocumentTable t = articleTable(1);
    // Ten repeats far exceed the middle column, so the final word SON must be cut away.
    t.rows.first()[1] =
        QStringLiteral("ÇOK UZUN BİR ÜRÜN ADI ").repeated(10) + QStringLiteral("SON");
    // A tab and the control character U+0001 must each print as one space.
    t.rows.first()[0] = QStringLiteral("KOD\tUC\u0001BES");
    PdfDocument doc(QStringLiteral("Rapor"));
    doc.addTable(t);
    doc.addParagraph(QStringLiteral("BİRİNCİ SATIR\nİKİNCİ SATIR"));
    const QString text = pdfText(doc.toPdf());
    // -layout may pad lines with spaces and put blank lines between them, hence the loose pattern.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("BİRİNCİ SATIR *\\n+ *İKİNCİ SATIR"))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("…")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("SON")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("KOD UC BES")), qPrintable(text));

    // A document with an empty title and nothing added still yields one page.
    const QString info = pdfInfo(PdfDocument(QString()).toPdf());
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
}

void MediaTest::partPictures() {
    QSet<QByteArray> seen;
    for (const QString& group : kGroups) {
        // The same group, code, name and number 3 must always give the same JPEG bytes.
        const QByteArray jpeg =
            partPictureJpeg(group, QStringLiteral("VK-10234"), QStringLiteral("Ön Fren Diski"), 3);
        QVERIFY2(jpeg.size() > 1200, qPrintable(group));
        const QImage image = QImage::fromData(jpeg, "JPEG");
        // Every picture is 400×300, whatever its group.
        QCOMPARE(image.size(), QSize(400, 300));
        QCOMPARE(
            partPictureJpeg(group, QStringLiteral("VK-10234"), QStringLiteral("Ön Fren Diski"), 3),
            jpeg);
        // Changing only the last argument from 3 to 4 must change the picture.
        QVERIFY2(partPictureJpeg(group, QStringLiteral("VK-10234"), QStringLiteral("Ön Fren Diski"),
                                 4) != jpeg,
                 qPrintable(group));
        seen.insert(jpeg);
    }
    // Each group has its own drawing, whatever the case of its name.
    QCOMPARE(seen.size(), kGroups.size());
    // The mixed-case name must give the same bytes as its upper-case form with the dotted capital
    // İ.
    QCOMPARE(
        partPictureJpeg(QStringLiteral("Filtreler"), QStringLiteral("A"), QStringLiteral("B"), 1),
        partPictureJpeg(QStringLiteral("FİLTRELER"), QStringLiteral("A"), QStringLiteral("B"), 1));
}

void MediaTest::adverts_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("advert") << QSize(600, 400);
    // The odd size 605×405 checks that the requested size is kept exactly, not rounded.
    QTest::newRow("announcement") << QSize(605, 405);
}

void MediaTest::adverts() {
    QFETCH(QSize, size);
    QSet<QByteArray> seen;
    // Three variants of the same texts must give three different images, counted through the set.
    for (int variant = 0; variant < 3; ++variant) {
        const QByteArray jpeg =
            advertJpeg(QStringLiteral("Bahar Kampanyası: Fren Balatalarında %20"),
                       QStringLiteral("Tüm bayilerimize 30 Nisan'a kadar geçerli"), variant, size);
        QCOMPARE(QImage::fromData(jpeg, "JPEG").size(), size);
        seen.insert(jpeg);
    }
    QCOMPARE(seen.size(), 3);
}

void MediaTest::banners_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("box") << QSize(300, 90);
    QTest::newRow("strip") << QSize(1200, 60);
}

void MediaTest::banners() {
    QFETCH(QSize, size);
    const QString text = QStringLiteral("Yeni sezon akü ve şarj ürünleri stoklarımızda");
    // Eight frames are asked for, and eight must come back, each at the banner's size.
    const QList<QImage> frames = bannerFrames(size, text, 8);
    QCOMPARE(frames.size(), 8);
    for (const QImage& frame : frames)
        QCOMPARE(frame.size(), size);
    QVERIFY(frames[2] != frames[5]); // the highlight moves
    // At most 16 colours means the GIF needs no reduction, so the round trip below must be exact.
    QVERIFY2(distinctColours(frames).size() <= 16,
             qPrintable(QString::number(distinctColours(frames).size())));

    // Few flat colours: the GIF holds the frames exactly.
    const DecodedGif decoded = decodeGif(writeAnimatedGif(frames, 12));
    QCOMPARE(decoded.frames.size(), frames.size());
    for (qsizetype i = 0; i < frames.size(); ++i)
        QVERIFY(decoded.frames[i] == frames[i].convertToFormat(QImage::Format_RGB32));

    const QImage still = bannerImage(size, text);
    QCOMPARE(still.size(), size);
    // The still image must not be a near-flat fill: it needs more than four colours.
    QVERIFY(distinctColours({still}).size() > 4);
}

void MediaTest::imageBytesFormats_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG") << QByteArray("PNG");
    QTest::newRow("JPEG") << QByteArray("JPEG");
    QTest::newRow("BMP") << QByteArray("BMP");
}

void MediaTest::imageBytesFormats() {
    QFETCH(QByteArray, format);
    // One banner is saved in each format and read back; only its size is compared, so a lossy JPEG
    // passes too.
    const QImage banner = bannerImage(QSize(300, 90), QStringLiteral("Kış lastiği"));
    const QByteArray bytes = imageBytes(banner, format.constData());
    QCOMPARE(QImage::fromData(bytes, format.constData()).size(), banner.size());
    // An unknown format name throws vk::Error instead of returning empty bytes.
    QVERIFY_THROWS_EXCEPTION(vk::Error, imageBytes(banner, "NO-SUCH-FORMAT"));
}

// Runs each private slot in declaration order, calling each slot's _data function first, under the
// application object that QTEST_MAIN creates.
QTEST_MAIN(MediaTest)
#include "tst_media.moc"
