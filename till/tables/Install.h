// Fills the lower floors' hooks with the table services (table states, automatic status, the group
// monitor); called once from till/main/.
#pragma once

namespace brenlo::tables {

void Install();

}  // namespace brenlo::tables
