#pragma once

// Invoices as the ledger keeps them: their lines' amounts and totals, their numbers, their row in
// fatura with the lines in fatura_satir, and the movement each one makes in the account
// statement (cari_hareket). The demo data and the delivery of an order write them alike.

#include "core/discount.h"
#include "pricing/pricing.h"
#include "store/store.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vk::server {

enum class InvoiceKind { Sale, Return, PriceDifference };

// Invoices are numbered above this, apart from the numbers of collections.
constexpr int kInvoiceIdBase = 100000;

// The kind as the invoice and its statement movement name it ("Satış Faturası").
QString invoiceKindName(InvoiceKind kind);

// A document number: the prefix, the year and a six-digit count within both ("VLK2026000042").
QString documentNumber(const QString& prefix, int year, int count);
// The prefixes of an invoice and of its waybill (none for a price difference).
QString invoicePrefix(InvoiceKind kind);
QString waybillPrefix(InvoiceKind kind);
// The number an order goes by on the distributor's documents ("B2B000042"), and the note of the
// invoice that bills it.
QString orderDocumentNumber(int idno);
QString orderInvoiceNote(int idno);

struct InvoiceLine {
    int stokno = 0; // 0: a line without an article (a price difference)
    QString code;
    QString name;
    double quantity = 0;
    double price = 0;
    Rates rates{};
    double vat = 20;
    QString note;
    LineAmounts a; // set by totalInvoice
};

struct InvoiceTotals {
    double total = 0;    // the lines' TUTAR
    double discount = 0; // their discounts
    double base = 0;     // total less discount
    double vat = 0;
    double gross = 0; // base and VAT: what the dealer owes
};

// Every line's amounts as the basket computes a line, and the invoice's totals (each sum
// rounded once).
InvoiceTotals totalInvoice(std::vector<InvoiceLine>& lines);

// An invoice as its row in fatura holds it.
struct InvoiceRecord {
    int idno = 0;
    int carino = 0;
    InvoiceKind kind = InvoiceKind::Sale;
    QString number;
    QDate day;
    int rep = 0;          // the dealer's representative (satici_no); 0 for none
    int term = 0;         // days until it is due
    QString deliveryNote; // the waybill's number; empty for none
    int orderIdno = 0;    // the order it bills; 0 for none
    QDate orderDay;
    QString note;
    InvoiceTotals totals;
};

// A movement of the account statement.
struct StatementMovement {
    QDate day;
    QString type; // turadi
    QString number;
    double debit = 0;
    double credit = 0;
    int belge = 0; // the document behind it
    QString note;
    QDate due;
};

// What an invoice puts in the statement: a return is credited, anything else owed, due after
// the dealer's term.
StatementMovement invoiceMovement(const InvoiceRecord& invoice);

// Writes invoices and movements with statements prepared once, inside the caller's transaction.
class LedgerWriter {
public:
    explicit LedgerWriter(Store& store);

    void writeInvoice(const InvoiceRecord& invoice, const std::vector<InvoiceLine>& lines);
    // hareketNo 0: the movement is numbered after the last one.
    void writeMovement(int carino, const StatementMovement& movement, int hareketNo = 0);

private:
    Sql m_invoice;
    Sql m_line;
    Sql m_movement;
};

} // namespace vk::server
