// The customer deposits dialog ("DEPOSIT"): what it makes of the name typed.
#pragma once
#include <string>

// The name typed cut at commas and spaces into title, first and last name. With DEPOSITCUSTOMEROLD the
// first word is the first name and the second the last; otherwise a leading title is recognised, one
// word is the last name, and three words without a title give the first name and a last name of two.
void DepositSplitName(const std::string& name, std::string& title, std::string& first, std::string& last);
// Forgets the setting read, so the next split reads it again.
void DepositSplitNameReset();
