#pragma once

// The rules of the customer selection that need no window: the search text, the board's
// captions, and the reports (which report, for whom, over which days, into which file).

#include <QDate>
#include <QString>

#include <optional>

namespace vk {
class Session;
}

// Every dotless "ı" of the text replaced by "i".
QString IHarfiDuzelt(const QString& text);

// The text CariAra is sent for what the search box holds: IHarfiDuzelt, blanks at both ends
// removed.
QString customerSearchText(const QString& boxText);

// The basket button's caption: empty when no dealer has a basket, else the count.
QString basketCounterCaption(int count);
// A status button's caption: the count, "0" included.
QString stateCounterCaption(int count);

// One report to ask the server for.
struct ReportRequest {
    int raporno = 0;
    int carino = 0;
    QString seller;
    QDate first;
    QDate second;
};

// "Cari Özeti Göster": report 6 of the focused dealer for one day.
ReportRequest customerSummaryReport(int rowCarino, const QString& rowSeller, const QDate& day);
// "Cari Alış Satış Tablosu (Satıcılı)": report 7 of the dealer acted for over two days, with the
// focused row's seller.
ReportRequest salesBySellerReport(int actingCarino, const QString& rowSeller, const QDate& first,
                                  const QDate& second);
// "Cari Toplu Alacak Vadeleri": report 6 of no dealer for one day; the seller is "." except for
// a type-1 representative, who sends his own user name.
ReportRequest receivablesReport(int userType, const QString& userName, const QDate& day);

// Where a report is saved: the folder, "rapor", the report number plus the dealer number, ".pdf".
QString reportFilePath(const QString& folder, int raporno, int carino);

// RaporAl's fetching: asks the server for the report (a single attempt; the connection message
// when it cannot be reached) and writes it, whole and at once, under reportFilePath. Returns the
// path only when this call wrote the file; an empty or short answer, or a failure receiving or
// writing it, writes nothing and returns none. A file left from an earlier report of the same
// name is removed first and never returned in place of this one.
std::optional<QString> fetchReport(vk::Session& session, const ReportRequest& request,
                                   const QString& folder);
