// The touch engine as the key-list editor reaches it: one table of the engine's functions, the real
// engine's (bound by name) unless another table is installed; and a recording table that tests and the
// driver install, which notes every drawing call as one line and hands out the touches queued to it.
#pragma once
#include <string>
#include <vector>

#include "touch/KWTouchPlusBind.h"

namespace brenlo::manager {

using ListEngineApi = brenlo::touch::KWTouchPlusApi;

// The table in use (never null: the real engine's when none is installed).
const ListEngineApi& ListEngine();
// Installs a table (null: the real engine's again).
void SetListEngine(const ListEngineApi* api);

// The recording table: every call of the editor but the poll, one line each ("KWTCellWrt LIST5X6.K 6
// 2 \"Cola\" 0 0 0"; carriage returns as \r); opening succeeds; the poll returns the queued touches.
const ListEngineApi& RecordingEngine();
std::vector<std::string>& RecordedEngineCalls();
void QueueRecordedTouch(const std::string& name, int cell, int kind);

}  // namespace brenlo::manager
