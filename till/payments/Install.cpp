#include "till/payments/Install.h"

#include "till/base/ShellHooks.h"
#include "till/payments/Payments.h"

namespace brenlo::payments {

void Install() { Hooks().reportsDayInit = &ReportsDayInit; }

}  // namespace brenlo::payments
