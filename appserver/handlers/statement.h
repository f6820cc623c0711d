#pragma once

// The dealer's ledger as the server gives it out: the account statement, the invoices and
// collections behind its lines, and the receipts of card payments.

#include "core/gateway/wirevalue.h"

namespace vk::server {

class Store;

// The dealer's statement: every movement in date order (the order of entry within a day), with
// the columns CARINO, TARIH, TURADI, EVRAK, BORC, ALACAK, KUR, BAKIYE, D, IDNO, ACIKLAMA. BAKIYE
// and D hold the running balance and its side, as the client computes them again.
TablePtr statementOf(Store& store, int carino);

// The dealer's balance: the last running balance of the statement, computed as the client
// computes the statement's (one ledger, one rule).
double statementBalance(Store& store, int carino);

} // namespace vk::server
