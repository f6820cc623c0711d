#pragma once

// The server's printed documents (card-payment receipts, the representatives' reports) as PDF:
// an A4 page with a title band, then label/value rows, totals, tables and paragraphs top to
// bottom, continued on further pages as needed, with footer lines on every page. Text is
// embedded in DejaVu Sans, so Turkish letters print and copy out as they are. The same document
// gives the same bytes: the creation date is the one set (a fixed one otherwise) and nothing
// else varies.

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <variant>

namespace vk::server {

struct DocumentTable {
    enum class Align { Left, Right, Center };
    struct Column {
        QString title;
        double weight = 1; // share of the page width
        Align align = Align::Left;
    };
    QList<Column> columns;
    QList<QStringList> rows; // a cell that does not fit its column is cut with "…"
    QStringList totals;      // a closing row in bold; empty: none
};

class PdfDocument {
public:
    using Fields = QList<std::pair<QString, QString>>;

    explicit PdfDocument(QString title, QString subtitle = QString());

    void setCreated(const QDateTime& when);
    void setName(const QString& name);    // the PDF's title; default: title and subtitle
    void setAccent(const QColor& colour); // the title band, rules and totals
    void setFooter(const QStringList& lines);

    void addFields(const Fields& rows);                         // label, value
    void addTotal(const QString& label, const QString& amount); // a rule, then the amount
    void addTable(const DocumentTable& table);
    void addHeading(const QString& text);
    void addParagraph(const QString& text); // wrapped at word boundaries

    QByteArray toPdf() const;

private:
    struct Heading {
        QString text;
    };
    struct Paragraph {
        QString text;
    };
    struct Total {
        QString label;
        QString amount;
    };
    using Block = std::variant<Fields, Total, DocumentTable, Heading, Paragraph>;

    QString m_title;
    QString m_subtitle;
    QDateTime m_created;
    QString m_name;
    QColor m_accent;
    QStringList m_footer;
    QList<Block> m_blocks;

    friend class PdfLayout;
};

} // namespace vk::server
