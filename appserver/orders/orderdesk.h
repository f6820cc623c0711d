#pragma once

// The distributor's side of an order, from the command line: the orders and their lines, moving
// an order on to another state, and delivering its open balances with the invoice that bills
// them and the invoice's movement in the dealer's statement. Each change is one transaction.

#include "ledger/invoice.h"

#include <QDate>
#include <QString>
#include <QTextStream>

#include <vector>

namespace vk::server {

class Store;

// Every order, newest first (only one dealer's when carino is not 0): its number, date, dealer,
// state, lines and the pieces still open.
void listOrders(Store& store, QTextStream& out, int carino = 0);
// One order's lines with the numbers deliverOrder takes, their quantities and open balances.
void listOrderLines(Store& store, int idno, QTextStream& out);

// Puts the order in the state; raises vk::Error for an unknown order or state.
void advanceOrder(Store& store, int idno, int state);

// Whole pieces of one line, the line named by its number within the order (from 1).
struct DeliveredLine {
    int line = 0;
    double quantity = 0;
};
struct Delivery {
    int invoiceIdno = 0;
    QString invoiceNumber;
    InvoiceTotals totals;
    int lines = 0;
};
// Delivers the given pieces, or every open piece when lines is empty: the open balances and what
// dealers await of the articles go down, the order is shipped, and a sales invoice of the
// delivered pieces at the order's prices is written with its statement movement, dated day.
// A line that is not the order's, a quantity that is not whole or above the line's open balance,
// or nothing left to deliver raises vk::Error and changes nothing.
Delivery deliverOrder(Store& store, int idno, const std::vector<DeliveredLine>& lines,
                      const QDate& day = QDate::currentDate());

} // namespace vk::server
