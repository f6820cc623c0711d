#pragma once

// The pictures of the order-status board, drawn by the program like its other icons.

#include <QIcon>

enum class BoardIcon {
    AllCustomers,   // "Tüm Carileri Listeler"
    Basket,         // dealers with a basket
    Received,       // new orders
    Approved,       // approved orders
    Seen,           // orders seen
    PreparedInPart, // orders prepared in part
    Prepared,       // orders prepared
    Shipped,        // orders shipped
};

QIcon boardIcon(BoardIcon icon);
