// Jobs closed on this till for a network printer of this till, offered to this process's spooler the
// moment their bytes are written, before the writer has made their file durable: an idle printer
// prints such a job from memory while its file is synced. Who finishes first decides where the job
// lives: a job printed before its file got its name is never published (its temporary file goes, so no
// kill or power cut can print it again); a job published first is deleted by the spooler once printed,
// as any job from its folder; a job whose printing fails is left to its file, which the scan takes again.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace brenlo::spooler {

// The writer's side. Offers the job (its folder's printer, the sending till and its text, whose lines
// end with LF where its file's end with CR LF); the id of the offer. The writer wakes the spooler next
// (SpoolWake), once it has made the job's first steps itself (SpoolerStepClosed), and takes the job's
// number (SpoolFreshNumber): the spooler may print meanwhile. The text is shared with the writer, not
// copied (a report's is large), and the spooler starts before the writer makes the file's bytes.
uint64_t SpoolFreshOffer(int ownerTill, const std::string& name, int sender,
                         std::shared_ptr<const std::string> text);
// The job's number and its file's name "%02x%04x.SP1", once taken. handedOver runs under the offers'
// lock, before the spooler can see the number: the job is marked as awaiting the confirmation that the
// spooler gives it with that number. A spooler that printed the job meanwhile and waits for its number
// is woken.
void SpoolFreshNumber(uint64_t id, const std::string& file, int jobNo, const std::function<void()>& handedOver);
// Once the job's bytes are durable: runs publish (which names the job file, true when it did) unless
// the job was printed meanwhile. Returns 0 when the job is handed over (printed, or published), else
// the error publish gave (errorOf); the offer is then withdrawn.
int SpoolFreshSettle(uint64_t id, const std::function<int()>& publish);

// The spooler's side. The oldest offer for the printer that no one took yet (with numberedOnly, only
// once it has its number); false when there is none. file and jobNo are empty and 0 until it has.
struct FreshJob {
  uint64_t id = 0;
  std::string file;
  int sender = 0;
  int jobNo = 0;
  std::shared_ptr<const std::string> text;   // as offered: LF ends its lines
};
bool SpoolFreshTake(int ownerTill, const std::string& name, bool numberedOnly, FreshJob& job);
// Whether a job taken has its number (file and jobNo then set); when it has not, its writer wakes the
// spooler once it has. True as well for an offer that is gone (nothing more will come).
bool SpoolFreshNumbered(uint64_t id, std::string& file, int& jobNo);
// Whether any offer waits to be taken (cheap: the spooler asks at every round).
bool SpoolFreshWaiting();
// A job taken from memory was printed (or abandoned): true when its file is in the folder, for the
// caller to delete; false when the file was never published (and now never will be). file and jobNo
// become the job's once its writer has its number.
bool SpoolFreshPrinted(uint64_t id, std::string& file, int& jobNo);
// A job taken from memory failed: it is left to its file (published now or by its writer shortly);
// true when the file is in the folder already. file and jobNo as for SpoolFreshPrinted.
bool SpoolFreshReleased(uint64_t id, std::string& file, int& jobNo);

// The spooler's wake: the work thread runs a scan and a round at once instead of at its next tick (an
// offer wakes it, and so does the job's file once published when memory did not print it). The work
// thread waits for it on SpoolWakeFd (SpoolerWaitUntil); a notifier may be set besides.
// SpoolWakeTake tells (once) whether a wake came since the last call.
void SpoolWakeSet(void (*notify)());
void SpoolWake();
bool SpoolWakeTake();
// The descriptor the work thread's wait watches: readable after a wake or an interrupt until drained.
int SpoolWakeFd();
void SpoolWakeDrain();
// Ends the work thread's wait without a wake, for it to see its stop at once.
void SpoolWakeInterrupt();

// Test seam: called with "offered" after the offer and "synced" once the bytes are durable, before the
// job is published, on the writer's thread.
void SpoolFreshStepForTest(std::function<void(const char* step)> step);
// Forgets every offer (tests; a new start).
void SpoolFreshReset();

}  // namespace brenlo::spooler
