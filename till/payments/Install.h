// Fills the lower floors' hooks with the payments' services; called once from till/main/.
#pragma once

namespace brenlo::payments {

void Install();

}  // namespace brenlo::payments
