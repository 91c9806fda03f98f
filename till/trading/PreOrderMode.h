// The trading screen's pre-order mode as pre-ordering sets and reads it.
#pragma once

// Fills the pre-order entries of the table services' hooks.
void PreOrderModeInstall();
