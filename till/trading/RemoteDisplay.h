// The two-line customer display (a pole display of two lines of 20 characters): trading events become
// its two lines, and the lines of a payment are held for a set time before the next server, logged-off
// or free-text event replaces them. The text goes out through the display printers' writer.
#pragma once

class CRemoteDisplay {
 public:
  // Events and their argument: 0 nobody served; 1 server logged on (server number); 2, 3 item sold or
  // changed (item index); 4 item promotion (item index); 5 subtotal; 6 payment taken (1 starts the pay
  // timer); 9 the till's free text (1 scrolls it).
  enum Event { kLoggedOff = 0, kServer = 1, kItem = 2, kItemChanged = 3, kPromotion = 4, kSubtotal = 5,
               kPayment = 6, kFreeText = 9 };

  virtual ~CRemoteDisplay() = default;

  void Update(int type, int argument);
  // Counts the pay timer down; when it runs out the event deferred meanwhile is shown. The
  // milliseconds still to hold (0 when not holding).
  int Tick(int elapsed);
  // "2LINEDISPLAY_FREETEXT", read when trading starts.
  void ReadSettings();

  int PayTimer() const { return payTimer_; }

 private:
  void Show(int type, int argument);

  int payTimer_ = 0;
  int deferredType_ = 0;
  int deferredArgument_ = 0;
  bool freeText_ = false;
};

CRemoteDisplay& RemoteDisplay();
