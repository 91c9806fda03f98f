// What the editors of SysValues rows of their own (the user menu, the barcode formats and reasons)
// share: their writes in one transaction, and each row's change script entry for the tills.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/sql/Connection.h"

namespace brenlo::manager {

class clsDBTable;

// Runs work on the session's shared connection in one transaction: committed when it returns, rolled
// back when it throws (then logged under who, the box `refusal` shown, false returned).
bool SysValuesWrite(const std::function<void(brenlo::sql::Connection&)>& work, const char* who,
                    const std::string& refusal);
// One entry of "\QuilSysValues.SQL" through helper: the row (name, number) as stored now, for op (1 new,
// 0 changed, -1 deleted).
void SysValueScript(clsDBTable& helper, const std::string& name, int32_t number, int op);

}  // namespace brenlo::manager
