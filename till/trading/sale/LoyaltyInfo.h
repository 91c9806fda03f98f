// A loyalty card's information at the till: the host asked about the card ("LoyType" 1 and 2), the
// card's panel ("GENPICK", or "LOY2013" with setting "LOY2013", with the host's picture on "GENIMAGE")
// and its slip on the receipt printer.
#pragma once
#include <string>

struct memberblk_def;

// The host's answer for the card: 0, or the exchange's failure (the card record as the host left it;
// the error text in `error`, the picture's name in `image`).
int LoyaltyHostEnquiry(memberblk_def& card, std::string* image, std::string* error);
// Whether the card may not pay: the host's last answer refused it (a non-zero status). Its panel then
// shows no points and no value.
bool LoyaltyNoPayment(const memberblk_def& card);
// The card's panel with up to three button captions (null or empty: hidden); with `withPad` the
// numeric pad takes an amount meanwhile. The index of the button touched (0 to 2), -1 when the till
// closes.
int LoyaltyInfoPanel(const memberblk_def& card, const char* const captions[3], bool withPad, const std::string& image);
// The card's slip on this till's receipt printer ("LOY_PRT"): 0, or 10 when no job could be opened.
int LoyaltyInfoPrint(const memberblk_def& card);
