// The magnetic card reader of the device layer: the terminal's own reader (a simulator on this
// machine, driven by tests and the demo), or the keyboard-wedge reader whose tracks the input layer
// decodes from the key stream and leaves here.
#pragma once

// "MSRType" of this till's row (1 when it cannot be read), kept.
int DevMcrType();
int DevMcrTypeKept();
void DevMcrTypeSet(int type);
// The tracks of the last card into the buffers (capacity in, text length out); with every argument
// null pending data is discarded. 1.
int DevMcrRead(char* track1, int* length1, char* track2, int* length2);
// The keyboard-wedge route: the input layer leaves a complete swipe here; the read takes it.
void DevWedgeMcrSet(const char* track1, const char* track2);
int DevWedgeMcrRead(char* track2, char* track1, int* length1, int* length2);
// The terminal reader's simulator: the next read returns these tracks once.
void DevMcrSimSwipe(const char* track1, const char* track2);
