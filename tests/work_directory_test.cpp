#include "work_directory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "test_support.h"

namespace balanceamento {
namespace {

using testing::TemporaryDirectory;
using testing::WriteFile;

TEST(WorkLockTest, ASecondOperationWaitsUntilTheFirstLetsGo) {
  TemporaryDirectory directory;
  const WorkDirectory work(directory.path());
  std::atomic<bool> released = false;
  std::atomic<bool> sawReleased = false;
  std::thread second;
  {
    const WorkLock first(work);
    ASSERT_TRUE(first.Held());
    second = std::thread([&] {
      const WorkLock lock(work);
      // Without the wait, this runs while the first still holds the lock.
      sawReleased = lock.Held() && released;
    });
    // However long this takes, the second must not get in before it ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    released = true;
  }
  second.join();
  EXPECT_TRUE(sawReleased);
}

TEST(WorkLockTest, AProcessThatDiesHoldingTheLockDoesNotBlockTheNext) {
  TemporaryDirectory directory;
  const WorkDirectory work(directory.path());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const WorkLock lock(work);
    if (lock.Held()) ::raise(SIGKILL);  // dies holding it, no destructor runs
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not take the lock";
  const WorkLock next(work);
  EXPECT_TRUE(next.Held());
}

TEST(WorkLockTest, ADirectoryThatCannotBeCreatedIsReportedWithItsCause) {
  TemporaryDirectory directory;
  WriteFile(directory / "arquivo", "x");
  // A path below a regular file can never be created, even by root.
  const WorkDirectory work = WorkDirectory::Created(directory / "arquivo" / "trabalho");
  EXPECT_EQ(work.CreationError(), std::errc::not_a_directory);
  const WorkLock lock(work);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(lock.Error(), std::errc::not_a_directory);

  const WorkDirectory created = WorkDirectory::Created(directory / "novo" / "trabalho");
  EXPECT_FALSE(created.CreationError());
  EXPECT_TRUE(WorkLock(created).Held());
}

}  // namespace
}  // namespace balanceamento
