#pragma once

// The dealer's order lines with every column the order grids bind: one order's lines, the lines
// of all orders, and the open balances read the same table.

#include "core/gateway/wirevalue.h"

#include <QString>
#include <QVariant>

#include <initializer_list>

namespace vk::server {

class Store;

// The dealer's order lines that the condition (on o, the order, and l, the line) chooses, in
// the given order, the condition's values bound after the dealer. KALAN is the open balance:
// ordered, less delivered and cancelled.
EncodedTable orderLines(Store& store, int carino, const QString& condition, const QString& order,
                        std::initializer_list<QVariant> values);

// Adds the open lines of a new order to what dealers have ordered of each article
// (stok.alinansiparis); the order's idno is bound twice.
const QString& orderedQuantitiesStatement();

} // namespace vk::server
