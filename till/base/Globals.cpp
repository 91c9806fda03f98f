/*
 * Defines the process-wide values as they stand until start-up fills them; -1 marks those not yet
 * decided or read.
 */
#include "till/base/Globals.h"

uint16_t g_TillNo = 0;
int g_TillNoCmdLine = 0;
int g_Platform = -1;
int g_SSVersion = 2000;
int g_SSInstance = 0;
int g_Edition = 2005;
int g_LineDisplayOcd100 = -1;
int g_PayMethCount = 50;
int g_Started = 0;
std::string g_VersionText = "4.2.686";
std::string g_ConfigConnect;
uint32_t g_FeatureWord = 0xFFFFFFFFu;
int g_TillMode = 0;
int g_CanteenSimulator = 0;
int g_IsMaster = 0;
int g_IsDataMaster = 0;
