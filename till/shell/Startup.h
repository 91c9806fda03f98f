// Steps of the till's start-up that other parts and the tests call on their own.
#pragma once
#include <string>

// Finds the till number (command line, else the network map), writes "TILLNO.TXT" in the data
// folder and returns the number, or 0.
int DetermineTillNo();
// Points the settings file at "%s\Data\Till%03d\Orvant.INI"; a missing file of a till other than 0
// is made as a copy of till 1's (never overwriting). 1 when the file can be read.
int OpenTillSettingsFile(int till);
// A new installation has no settings file at all: makes an empty one for the till (only when neither
// its own nor till 1's exists). 1 when it made one.
int CreateFirstSettingsFile(int till);
// Platform code, SQL Server version and instance and the edition from the platform values. 0 only
// when the operating system is refused.
int ReadPlatformValues();
int InitPlatform();
