// The till's loyalty schemes (rows of "Loyalty5", those this till takes in its "LoySchemeUse1" to 9):
// which scheme a card number belongs to by the scheme's number format and range, the scheme's benefits
// copied into the sale's loyalty card record, the hot list consulted, and the payment methods a scheme
// allows or denies.
#pragma once
#include <string>

#include "till/interfaces/LoyaltyRequests.h"   // CYQLoyalty2

struct memberblk_def;

// The card number checked against this till's schemes: the member part of `card` is written anew (the
// card server's part is kept) and its card accepted (flag bit 0) when exactly one active scheme takes it
// and it is not hot-listed; `typed` applies a scheme's check digit. The refusal's text in `error`:
// "Invalid number", "This card %s belongs\nto more than 1 scheme (%d and %d).\nIt will be rejected",
// "Card not in valid range", "Card '%s' is\n deactivated". With "LoyaltyBenefitsMode" 1 the host names
// the scheme: any number is taken as it stands.
bool LoyaltyCheckCardScheme(const char* number, bool typed, memberblk_def* card, std::string* error);

// The member part of the block cleared (the card taken off the sale); the card server's part stays.
void LoyaltyMemberPartClear(memberblk_def& card);

// Whether the payment method may pay a sale of the scheme's card: "A," lists the methods allowed,
// "D," those denied (each number followed by a comma); anything else, or no readable list, allows it.
bool LoyaltyPaymentPermitted(int scheme, int paymentMethod);
