/*
 * Checks that a thread's niceness, time slice and processor count read back as they were set,
 * skipping the slice checks where the system does not support them.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "platform/process/ThreadPriority.h"

namespace proc = brenlo::process;

// Each case runs on a thread of its own, so that the test's thread keeps its priority.
template <class Body>
void OnOwnThread(Body body) {
  std::thread t(body);
  t.join();
}

TEST(ThreadShortSlices, KeepTheThreadsNicenessAndTakeTheSliceAsked) {
  OnOwnThread([] {
    // A niceness changed first makes it visible if setting the slice were to reset it.
    ASSERT_TRUE(proc::ThreadNiceSet(proc::ThreadNiceGet() + 3));
    const int nice = proc::ThreadNiceGet();
    if (!proc::ThreadShortSlicesSet(250)) GTEST_SKIP() << "the system refuses slices of a thread's choosing";
    EXPECT_EQ(proc::ThreadNiceGet(), nice);
    if (proc::ThreadSliceGet() == 0) GTEST_SKIP() << "this kernel keeps its own slice";
    EXPECT_EQ(proc::ThreadSliceGet(), 250);
  });
}

TEST(ThreadShortSlices, AreClampedToWhatTheSystemAllows) {
  OnOwnThread([] {
    struct Case {
      int asked, slice;
    };
    // Requests are held between 100 and 100000: 10 is raised to 100, 1000000 is cut to 100000, and
    // values between stay as asked.
    for (const Case c : {Case{10, 100}, Case{100, 100}, Case{5000, 5000}, Case{1000000, 100000}}) {
      if (!proc::ThreadShortSlicesSet(c.asked) || proc::ThreadSliceGet() == 0)
        GTEST_SKIP() << "this kernel keeps its own slice";
      EXPECT_EQ(proc::ThreadSliceGet(), c.slice) << c.asked;
    }
  });
}

TEST(ThreadProcessors, FollowTheThreadsAffinity) {
  OnOwnThread([] {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof all, &all));
    EXPECT_EQ(CPU_COUNT(&all), proc::ThreadProcessorsGet());
    // The process may not be allowed on processor 0, so the first one in its own set is taken.
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof one, &one));
    EXPECT_EQ(1, proc::ThreadProcessorsGet()) << "pinned to processor " << first;
  });
}
