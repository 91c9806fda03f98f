// Every record class of the configuration database, for the code that works on tables by number.
#pragma once
#include "db/records/CatalogueRecords.h"
#include "db/records/CustomerRecord.h"
#include "db/records/ListRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/records/SiteRecords.h"
