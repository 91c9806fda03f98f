// The remover of passed-on queue files: one file at a time on its own thread, each gone once the owner
// settles, the one before gone when the next is handed over, and one still handed over when the remover
// goes removed before it is gone.
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "till/consolidation/QueueRemover.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::consolidation::QueueRemover;
using brenlo::paths::FileExists;

using QueueRemoval = saletest::SaleTest;

TEST_F(QueueRemoval, EachFileHandedOverIsGoneByTheNextHandOverOrSettle) {
  brenlo::paths::MakeDirs(root_->Path("DATA/QLocal"));
  std::vector<std::string> files;
  for (const char* name : {"03000001.TRQ", "03000002.TRQ", "03000003.TRQ"}) {
    root_->Write(std::string("DATA/QLocal/") + name, "sale");
    files.push_back(root_->Path(std::string("DATA/QLocal/") + name));
    ASSERT_TRUE(FileExists(files.back()));
  }
  {
    QueueRemover remover;
    remover.Settle();   // nothing handed over yet
    remover.Remove(files[0], 10);
    remover.Remove(files[1], 10);
    EXPECT_FALSE(FileExists(files[0]));
    remover.Settle();
    EXPECT_FALSE(FileExists(files[1]));
    remover.Remove(files[2], 10);
  }
  EXPECT_FALSE(FileExists(files[2]));
  EXPECT_EQ(0, LogCount("Deletion"));   // each went at the first try

  // A file gone before its removal counts as removed, and says so.
  {
    QueueRemover remover;
    remover.Remove(files[0], 10);
    remover.Settle();
  }
  EXPECT_EQ(1, LogCount("Deletion OK"));
}
