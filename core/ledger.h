#pragma once

// The account statement's rules, shared by the client and the application server: the running
// balance written into the statement's rows, and which document a statement line stands for.

#include <QString>

namespace vk {
class MemTable;

// The side a balance stands on as the statement shows it: "B" when the dealer owes (Borç), "A"
// when the dealer is in credit (Alacak), a single blank when it shows as zero. The side follows
// the balance rounded to the two decimals shown, so that "0,00" never carries a letter.
QString balanceSide(double balance);

// Which window a statement line opens.
enum class MovementKind { None = 0, Collection = 1, Invoice = 2 };

} // namespace vk

// BakiyeHesapla: walks the statement in its own order with b = b + (BORC − ALACAK), an empty or
// missing amount counting as 0, writes b into BAKIYE and its side into D, and goes back to the
// first row. Returns the last balance (0 for an empty statement). A table without BAKIYE or D
// keeps what it has in their place.
double BakiyeHesapla(vk::MemTable& ekstre);

// HareketTuruBul: a collection when the kind name is exactly "Tediye" or "Tahsilat", otherwise an
// invoice when it contains "Fatura" (both case-sensitive), otherwise nothing.
vk::MovementKind HareketTuruBul(const QString& turAdi);
