// The magnetic card reader of the device layer: the terminal's own reader (the terminal library), the
// OPOS device's reader, or the keyboard-wedge reader whose tracks the input layer decodes from the key
// stream and leaves here.
#pragma once

// "MSRType" of this till's row (1 when it cannot be read), kept.
int DevMcrType();
int DevMcrTypeKept();
void DevMcrTypeSet(int type);
// The tracks of the last card into the buffers, by platform and reader type; with every argument null
// pending data is discarded. Lengths are capacity in and text length out, except on the terminal
// route (platforms 0, 1, 14 and above, type 1), where they are out only, track 1 needs 76 bytes and
// track 2 38 (its digits as "0" to "?" and a zero byte). 1.
int DevMcrRead(char* track1, int* length1, char* track2, int* length2);
// The keyboard-wedge route: the input layer leaves a complete swipe here; the read takes it.
void DevWedgeMcrSet(const char* track1, const char* track2);
int DevWedgeMcrRead(char* track2, char* track1, int* length1, int* length2);
// A swipe on the terminal simulated in this process (TerminalSim.h): the next terminal read returns
// these tracks once (track 2 as digits).
void DevMcrSimSwipe(const char* track1, const char* track2);
