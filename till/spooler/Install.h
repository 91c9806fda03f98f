// Fills the hooks through which the areas below run the spooler; called once from till/main/.
#pragma once

namespace brenlo::spooler {
void Install();
// Only the kick of a cash drawer on the receipt printer (tools that run no spooler).
void DrawerKickInstall();
}  // namespace brenlo::spooler
