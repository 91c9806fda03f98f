// Process-wide values of the till, filled by start-up on the application thread before any worker
// thread runs and only read afterwards.
#pragma once
#include <cstdint>
#include <string>

extern uint16_t g_TillNo;            // 1..255; 0 while unknown
extern int g_TillNoCmdLine;          // option "localhost=", 0 when not given
extern int g_Platform;               // hardware platform code, -1 until decided
extern int g_SSVersion;              // SQL Server version of the platform values
extern int g_SSInstance;
extern int g_Edition;                // 2005 until the platform values say otherwise
extern int g_LineDisplayOcd100;      // setting "LINEDISPLAYOCD100"; -1 until the peripherals' start reads it
extern int g_PayMethCount;           // payment methods 1..count
extern int g_Started;                // 1 once the screen mode is set; the tick polls trading only then
extern std::string g_VersionText;    // "4.2.686"
extern std::string g_ConfigConnect;  // connection string of the configuration database
extern uint32_t g_FeatureWord;       // feature switches, all on at start; 0x10 back-office link, 0x40 fingerprints
extern int g_TillMode;               // bit 0 fingerprint logon, bits 1-2 canteen mode
extern int g_CanteenSimulator;
extern int g_IsMaster;               // this till is the master till
extern int g_IsDataMaster;
