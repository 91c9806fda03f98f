// The default analysis category: where the till books lines that have no product category of their
// own (promotion lines, information lines, the paid in and out products).
#pragma once

// The first analysis category 0 to 98 whose analysis group is 3 (OTHER), else 0.
int FirstOtherCategory();
// The system setting `AnalysisDefault` when not 0, else FirstOtherCategory().
int GetAnalysisDefault();
// The category of every line the system makes: with "USEOLDDEFAULTANALYSIS" set in this till's settings
// (read once), GetAnalysisDefault(); otherwise `AnalysisDefault` minus one when it is not 0 (the setting
// counts from 1), else FirstOtherCategory().
int GetDefaultAnalysis();
