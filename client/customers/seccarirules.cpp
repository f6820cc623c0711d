/*
 * Holds the customer-selection rules that need no window: the search text, the board's counter
 * captions, which report is asked for, and fetching a report into a file. The three report
 * builders only fill a ReportRequest. fetchReport takes one of these requests, names the file with
 * reportFilePath, removes any older file of that name, asks the server once through Session::call,
 * and writes the answer with QSaveFile, so a path is returned only for a file this call fully
 * wrote.
 */
#include "customers/seccarirules.h"

#include "core/daynumber.h"
#include "core/gateway/memtable.h"
#include "core/session.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString IHarfiDuzelt(const QString& text) {
    QString out = text;
    out.replace(QChar(u'ı'), QChar(u'i'));
    return out;
}

QString customerSearchText(const QString& boxText) {
    return IHarfiDuzelt(boxText).trimmed();
}

QString basketCounterCaption(int count) {
    // Zero or a negative count gives an empty caption, so the basket button shows no number; 3
    // gives "3".
    return count < 1 ? QString() : QString::number(count);
}

QString stateCounterCaption(int count) {
    return QString::number(count);
}

ReportRequest customerSummaryReport(int rowCarino, const QString& rowSeller, const QDate& day) {
    return {6, rowCarino, rowSeller, day, day};
}

ReportRequest salesBySellerReport(int actingCarino, const QString& rowSeller, const QDate& first,
                                  const QDate& second) {
    return {7, actingCarino, rowSeller, first, second};
}

ReportRequest receivablesReport(int userType, const QString& userName, const QDate& day) {
    // Carino 0 asks for no single dealer. For example, user type 1 named "ali" sends "ali", and
    // any other type sends ".".
    return {6, 0, userType == 1 ? userName : QStringLiteral("."), day, day};
}

QString reportFilePath(const QString& folder, int raporno, int carino) {
    // The two numbers are added, not joined: report 6 for dealer 120 and report 7 for dealer 119
    // both give "rapor126.pdf".
    return QDir(folder).filePath(QStringLiteral("rapor%1.pdf").arg(raporno + carino));
}

std::optional<QString> fetchReport(vk::Session& session, const ReportRequest& request,
                                   const QString& folder) {
    const QString path = reportFilePath(folder, request.raporno, request.carino);
    // An older file of the name may be another report's (6 + 120 and 7 + 119 share one).
    QFile::remove(path);
    // Stays empty when the call fails or throws, and an empty value makes the function return none
    // without writing.
    std::optional<QByteArray> bytes;
    session.call([&](TServerMethods1Client& proxy) {
        try {
            qint64 size = 0;
            vk::ByteStream* stream =
                proxy.RaporGetir(request.raporno, request.raporno, session.sbilgi().Sirano(),
                                 request.carino, request.seller, vk::numberOfDay(request.first),
                                 vk::numberOfDay(request.second), size);
            bytes = vk::readStreamBytes(stream, size);
        } catch (const std::exception&) {
            bytes.reset(); // a report that does not arrive shows nothing
        }
    });
    if (!bytes)
        return std::nullopt;
    // QSaveFile writes a temporary file and renames it only on commit, so a failed write leaves
    // nothing at path, because the old file was already removed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return std::nullopt;
    return path;
}
