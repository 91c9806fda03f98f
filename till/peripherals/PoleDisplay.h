// The pole display of platform 9 (CLineDisplayQarnSeries): the library DevPoleDisp loaded from the
// installation's EXE folder, and a display thread fed by a queue of jobs, so that no till thread ever
// waits on the serial port; it also scrolls a text through one line (the marquee).
#pragma once
#include <memory>
#include <string>

class CLineDisplayQarnSeries {
 public:
  CLineDisplayQarnSeries();
  ~CLineDisplayQarnSeries();   // a thread still running is stopped (bounded) and let go
  CLineDisplayQarnSeries(const CLineDisplayQarnSeries&) = delete;
  CLineDisplayQarnSeries& operator=(const CLineDisplayQarnSeries&) = delete;

  // The till's one driver.
  static CLineDisplayQarnSeries& Instance();

  // Only the first call works (later ones answer its result); 0 on platforms other than 9. Binds the
  // library's five entry points and starts the display thread; "CLineDisplayQarnSeries load fail %d"
  // with the status when the library (1) or an entry point (2) is missing.
  int Load();
  // Opens the display on that port ("CDPOpen"; status 3 when it fails, the driver still started) and
  // blanks it at once; the open's result, 0 when the library is not loaded.
  int Start(int port);
  // Rows 1 and 2 only, the text cut or padded to 20 (the column is not used); ends a marquee.
  void DisplayText(int row, int column, const char* text);
  // Ends a marquee, drops the jobs waiting, blanks the display.
  void DisplayClear();
  // Only when started: scrolls the text (at most 199 characters) through the row, one step every
  // 200 ms, until the next text, clear or stop.
  void DisplayMarquee(int row, const char* text);
  // Only when started (else 1 at once): the stop job, then a wait of at most 3000 ms for the thread to
  // blank and close the display and end (a thread that has not ended is let go). 1.
  int Stop();

  // One marquee step (the next 20 characters written to the marquee's row) on the calling thread, as
  // the display thread makes it every 200 ms.
  void MarqueeStep();

  // 0 working, 1 library missing, 2 an entry point missing, 3 the port did not open.
  int Status() const;
  bool Started() const;
  bool MarqueeRunning() const;

  static constexpr int kStepMs = 200;
  static constexpr int kStopWaitMs = 3000;

  struct State;

 private:
  std::shared_ptr<State> st_;
};
