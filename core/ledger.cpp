/*
 * Computes the statement's running balance into its own rows and maps movement names to the window
 * they open.
 */
#include "core/ledger.h"

#include "core/gateway/memtable.h"
#include "core/numberformat.h"

namespace vk {

QString balanceSide(double balance) {
    // Rounding first means 0.004 shows as blank, while -0.006 rounds to -0.01 and shows "A".
    const double shown = IkiHaneYuvarla(balance);
    if (shown > 0)
        return QStringLiteral("B");
    if (shown < 0)
        return QStringLiteral("A");
    return QStringLiteral(" ");
}

} // namespace vk

double BakiyeHesapla(vk::MemTable& ekstre) {
    const int borc = ekstre.fieldIndex(u"BORC");
    const int alacak = ekstre.fieldIndex(u"ALACAK");
    const int bakiye = ekstre.fieldIndex(u"BAKIYE");
    const int d = ekstre.fieldIndex(u"D");
    // A null cell reads as 0; so does a column the server did not send.
    auto amount = [&](int row, int column) {
        return column < 0 ? 0.0 : ekstre.value(row, column).toDouble();
    };
    double b = 0;
    for (int row = 0; row < ekstre.recordCount(); ++row) {
        // A missing BORC or ALACAK column counts as 0 through amount, so only the present column
        // moves the balance.
        b = b + (amount(row, borc) - amount(row, alacak));
        if (bakiye >= 0)
            ekstre.setValue(row, bakiye, b);
        if (d >= 0)
            ekstre.setValue(row, d, vk::balanceSide(b));
    }
    // Leaves the table's cursor on the first row after the writes.
    ekstre.first();
    return b;
}

vk::MovementKind HareketTuruBul(const QString& turAdi) {
    if (turAdi == u"Tediye" || turAdi == u"Tahsilat")
        return vk::MovementKind::Collection;
    if (turAdi.contains(u"Fatura"))
        return vk::MovementKind::Invoice;
    return vk::MovementKind::None;
}
