// The site the till's benchmarks run on: one fresh installation root for the run, with the
// configuration and operational databases set up and opened as till 1 opens them.
#pragma once
#include <string>

#include "platform/paths/TempRoot.h"

namespace brenlo::opdb {

// Made on the first call and kept for the run (its folder is removed when the program ends): the root
// selected, g_TillNo 1, both databases created, the configuration database the default one and this
// thread's operational connection open. A benchmark cannot measure without them: when they cannot be
// made it says so on stderr and ends the program.
paths::TempRoot& BenchSite();
// Called before the first BenchSite: the site's computer is mapped to the PostgreSQL server of the
// server map entry, so that both databases are made there.
void BenchSiteOnServer(const std::string& mapEntry);

}  // namespace brenlo::opdb
