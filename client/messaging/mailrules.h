#pragma once

// The rules of the mail and request windows apart from the windows: the comma-separated form of
// a mail's text, and the checks before anything is sent.

#include <QString>
#include <QStringList>

// The text box's lines joined with commas; a line with a double quote, a comma, a blank or a
// control character goes between double quotes (its quotes doubled), an empty one as nothing.
QString commaText(const QStringList& lines);
// The lines of a multi-line box's text; a final line break ends the last line, it opens none.
QStringList textLines(const QString& text);

// MailKontrol: the first empty one of subject and text; None when both are filled.
enum class MailCheck { None, Subject, Text };
MailCheck checkMail(const QString& subject, const QString& text);
QString mailCheckMessage(MailCheck check);

// AlanKontrol: the required boxes of the request in the order they are examined, with the
// message of each; the first whose text is blank is the one reported.
struct RequiredField {
    const char* name; // the box's member name
    const char* message;
};
const QList<RequiredField>& requestRequiredFields();
// The index in requestRequiredFields() of the first blank text (texts in that order); -1 when
// every required box is filled.
int firstBlankRequired(const QStringList& textsInOrder);
