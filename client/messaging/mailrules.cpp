/*
 * Shared string rules for the mail and request windows, kept apart from the widgets. commaText
 * quotes and joins a text box's lines, and textLines splits a box's text into those lines.
 * checkMail, mailCheckMessage, requestRequiredFields and firstBlankRequired give the checks run
 * before sending, each working on plain strings.
 */
#include "messaging/mailrules.h"

QString commaText(const QStringList& lines) {
    auto needsQuotes = [](const QString& line) {
        for (const QChar c : line) {
            // Code points 1 to 32 include space and tab, so a line with a blank in it is quoted. A
            // line a"b is sent as "a""b", with its inner quote doubled and the whole line between
            // quotes.
            if (c == u'"' || c == u',' || (c.unicode() >= 1 && c.unicode() <= 32))
                return true;
        }
        return false;
    };
    QStringList parts;
    parts.reserve(lines.size());
    for (const QString& line : lines) {
        if (needsQuotes(line))
            parts.append(u'"' + QString(line).replace(u'"', QStringLiteral("\"\"")) + u'"');
        else
            parts.append(line);
    }
    return parts.join(u',');
}

QStringList textLines(const QString& text) {
    QStringList lines = text.split(u'\n');
    // Only a trailing empty piece is dropped: "x\n" gives one line, "\n\n" gives two empty lines,
    // and "" stays one empty line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

MailCheck checkMail(const QString& subject, const QString& text) {
    // Whitespace alone counts as empty. The subject is checked first, so it is the one reported
    // when both are blank.
    if (subject.trimmed().isEmpty())
        return MailCheck::Subject;
    if (text.trimmed().isEmpty())
        return MailCheck::Text;
    return MailCheck::None;
}

QString mailCheckMessage(MailCheck check) {
    switch (check) {
    case MailCheck::Subject:
        return QStringLiteral("Lütfen Başlık Giriniz !");
    case MailCheck::Text:
        return QStringLiteral("Lütfen Konu Giriniz !");
    case MailCheck::None:
        break;
    }
    return {};
}

const QList<RequiredField>& requestRequiredFields() {
    static const QList<RequiredField> fields = {
        {"firmaadi", "Firma Adı boş olamaz !"},
        {"adres1", "Adres boş olamaz !"},
        {"ilce", "İlçe Adı boş olamaz !"},
        {"sehir", "Şehir Adı boş olamaz !"},
        {"telefon", "Telefon  boş olamaz !"},
        {"yetkili", "Yetkili  boş olamaz !"},
        {"kullaniciadi", "Kullanıcı  boş olamaz !"},
        {"sifre", "Şifre  boş olamaz !"},
        {"mail", "Mail  boş olamaz !"},
    };
    return fields;
}

int firstBlankRequired(const QStringList& textsInOrder) {
    for (int i = 0; i < textsInOrder.size(); ++i) {
        if (textsInOrder[i].trimmed().isEmpty())
            return i;
    }
    return -1;
}
