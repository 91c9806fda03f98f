// The money and quantity texts of printouts live in till/base (till/base/MoneyFormat.h), where every
// floor that prints reaches them.
#pragma once
#include "till/base/MoneyFormat.h"
