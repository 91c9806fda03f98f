// Fills the hooks through which the areas below run the spooler; called once from till/main/.
#pragma once

namespace brenlo::spooler {
void Install();
// Only the kick of a cash drawer hung on a printer (tools that run no spooler): the printer, pin and
// pulse times "DRAWER" names.
void DrawerKickInstall();
}  // namespace brenlo::spooler
