// The payment screen (trading state 3): the payment key list, the pay display and the shortened item
// list; prepayments first, then tender keys until the bill is settled, cancelled or left. Each tender
// key goes to the payments' tender; this screen only decides the state that follows.
#pragma once
#include <cstdint>

class CTransaction;
struct InputEvent;

void PaymentScreen();
// The payment key list shown, its keys the function keys.
void ShowPaymentList(int list);
// One input of the payment screen once past its gates and the authorisation: a tender, a key list, a
// key-lock change or a command key.
void PaymentScreenCommand(const InputEvent& e);
// 1 to go on tendering, 0 when the operator declined to proceed.
int DoTradingPay();
// The next TradingState after a tender key: amount in hundredths (0: the entry is taken), the purse
// number and the cash spread passed to the tender.
int CheckPaymentMethod(const InputEvent& event, int32_t amount, int purse, int cashSpread);
int PaymentStateAfterTender();
int TradingStateAfterCommand();
// 1 when deposit payments of the prepayments were removed.
int PrepaymentPaymentsRemove(CTransaction& transaction);
// The VAT letters per payment method from "PAYVATCREDITS".
void PayVatCreditsLoad();
int GetPayVatCreditRate(int method);   // the VAT index of method 1..50, -1 none
bool PayVatCreditsEnabled();
// 1 when "RCTSUPPRESS_ROOMPOSTDEPT" names a department of one of the transaction's items.
int RoomPostDeptInPay();
