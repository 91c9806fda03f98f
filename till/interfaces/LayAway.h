// The loyalty lay-away rule of the trading keys: a sale that carries a member's loyalty data may not be
// left (log-off, server change, cancel) before it is paid.
#pragma once
#include <cstdint>

class CTransaction;

// Whether the key code may run on the sale: 1, unless the sale holds membership loyalty data and the
// code is 257, 273, 369, 381, 1546 or 15361; those are refused with "Operation not permitted (no
// lay-away)" (title "${N} Pexon POS Loyalty") and give 0. A null sale lets every code through.
int LayAwayCheck(const CTransaction* sale, uint16_t code);
