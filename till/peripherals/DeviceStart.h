// The device layer's start and end with the till: the readers that run on their own (the iButton
// reader on "iButtonPort", the battery and network indicators), and their close-down with the
// terminal library.
#pragma once

// After the terminal library's DevicesInit and MatrixEnable: starts the iButton reader when this till's
// "iButtonPort" is above 0 and the indicators when they are configured; binds the contactless reader's
// library and starts its thread.
void DevStartReaders();
// Closes the scanner's port, stops the iButton reader and the contactless reader's thread, closes the indicators, then every device of
// the terminal library.
void DevShutdown();
