// The smallest demonstration data: the system settings row and this till's settings row, loaded when
// the operator asks for demo data and the installation has no "DATA\DEMO.SQL".
#pragma once

// 1 when both rows are there afterwards.
int LoadBuiltInDemoData(int till);
