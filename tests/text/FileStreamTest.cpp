#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "support/TestSupport.h"
#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Paths.h"

namespace qm {
namespace {

class FileStreamTest : public testing::Test {
 protected:
  void TearDown() override { file_faults::Clear(); }
  test::TTempDir dir;
};

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EAppError& e) {
    return e.what();
  }
  return "no error";
}

TEST_F(FileStreamTest, WritesManyPiecesInOrder) {
  std::string expected;
  {
    TFileStream stream(dir / "a.rtf");
    for (int i = 0; i < 20000; ++i) {
      std::string piece = "{piece " + std::to_string(i) + "}";
      stream.Write(piece);
      expected += piece;
    }
    stream.Write(std::string(200000, 'x'));  // larger than the buffer
    expected += std::string(200000, 'x');
    stream.Close();
  }
  EXPECT_EQ(test::ReadFile(dir / "a.rtf"), expected);
}

TEST_F(FileStreamTest, CreateErrorsNameThePathAndTheReason) {
  std::filesystem::create_directory(dir / "folder");
  test::WriteFile(dir / "plain", "x");
  EXPECT_EQ(ErrorOf([&] { TFileStream s(dir / "folder"); }),
            "Cannot create file \"" + (dir / "folder") + "\". Is a directory");
  EXPECT_EQ(ErrorOf([&] { TFileStream s(dir / "plain/a.rtf"); }),
            "Cannot create file \"" + (dir / "plain/a.rtf") + "\". Not a directory");
  EXPECT_EQ(ErrorOf([&] { TFileStream s(dir / "none/a.rtf"); }),
            "Cannot create file \"" + (dir / "none/a.rtf") + "\". No such file or directory");
}

TEST_F(FileStreamTest, AFullDiskIsReportedNotSwallowed) {
  file_faults::FailWritesAfter(10, ENOSPC);
  EXPECT_EQ(ErrorOf([&] {
              TFileStream s(dir / "b.rtf");
              s.Write(std::string(100, 'y'));
              s.Close();
            }),
            "Cannot write file \"" + (dir / "b.rtf") + "\". No space left on device");
}

TEST_F(FileStreamTest, AtomicWriteLeavesTheOldFileWhenItFails) {
  const std::string target = dir / "Lib.hpj";
  test::WriteFile(target, "old content");
  file_faults::FailWritesAfter(3, EIO);
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(target, "new content that is longer"); }),
            "Cannot write file \"" + target + "\". Input/output error");
  file_faults::Clear();
  EXPECT_EQ(test::ReadFile(target), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "temporary file left";

  file_faults::FailRenames(EXDEV);
  EXPECT_NE(ErrorOf([&] { WriteFileAtomically(target, "new"); }), "no error");
  file_faults::Clear();
  EXPECT_EQ(test::ReadFile(target), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  WriteFileAtomically(target, "new");
  EXPECT_EQ(test::ReadFile(target), "new");
}

TEST_F(FileStreamTest, AtomicWriteRefusesAFolderTarget) {
  std::filesystem::create_directory(dir / "Lib.hpj");
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(dir / "Lib.hpj", "x"); }),
            "Cannot create file \"" + (dir / "Lib.hpj") + "\". Is a directory");
}

size_t EntriesIn(const std::string& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Outputs are never written through what stands at the target's name: a
// link is followed to its file and stays a link, the file's permission bits
// stay, and whatever is not a regular file is refused untouched.
TEST_F(FileStreamTest, TargetsAreResolvedKeptOrRefused) {
  namespace fs = std::filesystem;
  fs::create_directory(dir / "shared");
  test::WriteFile(dir / "shared/Lib.hpj", "old");
  ::chmod((dir / "shared/Lib.hpj").c_str(), 0640);
  fs::create_symlink("shared/Lib.hpj", dir / "Lib.hpj");
  fs::create_symlink(dir / "Lib.hpj", dir / "Chain.hpj");  // a link to a link
  WriteFileAtomically(dir / "Chain.hpj", "new");
  EXPECT_TRUE(fs::is_symlink(dir / "Lib.hpj"));
  EXPECT_TRUE(fs::is_symlink(dir / "Chain.hpj"));
  EXPECT_EQ(test::ReadFile(dir / "shared/Lib.hpj"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "shared/Lib.hpj").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(dir / "shared"), 1u) << "temporary file left";

  // A new file gets the usual bits (0666 less the umask), not mkstemp's 0600.
  const mode_t mask = ::umask(022);
  WriteFileAtomically(dir / "fresh.txt", "x");
  ::umask(mask);
  ASSERT_EQ(::stat((dir / "fresh.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", dir / "null.rtf");
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const std::string procPipe = "/proc/self/fd/" + std::to_string(pipeEnds[1]);  // as /dev/stdout on a pipe
  fs::create_directory(dir / "folder.rtf");
  fs::create_symlink("loop.rtf", dir / "loop.rtf");
  const struct {
    std::string target, reason;
  } refused[] = {
      {dir / "pipe", "It is not a regular file"},
      {procPipe, "It is not a regular file"},
      {dir / "null.rtf", "It is not a regular file"},
      {"/dev/null", "It is not a regular file"},
      {dir / "folder.rtf", "Is a directory"},
      {dir / "loop.rtf", "Too many levels of symbolic links"},
      {dir / "none/a.rtf", "No such file or directory"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(ErrorOf([&] { TFileStream s(c.target); }), "Cannot create file \"" + c.target + "\". " + c.reason);
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

// A stream that fails or is dropped before Close leaves the earlier file as
// it was and no temporary beside it.
TEST_F(FileStreamTest, AnUnfinishedStreamLeavesTheEarlierFileWhole) {
  const std::string target = dir / "Unit.rtf";
  test::WriteFile(target, "earlier");
  {
    TFileStream s(target);
    s.Write(std::string(100000, 'x'));
  }
  EXPECT_EQ(test::ReadFile(target), "earlier");
  file_faults::FailWritesAfter(70000, ENOSPC);
  EXPECT_EQ(ErrorOf([&] {
              TFileStream s(target);
              for (int i = 0; i < 100; ++i) s.Write(std::string(1000, 'y'));
              s.Close();
            }),
            "Cannot write file \"" + target + "\". No space left on device");
  EXPECT_EQ(test::ReadFile(target), "earlier");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// Inputs must be regular files: a FIFO without a writer, a device or a
// folder is refused at once (never waited on or read without end), and so
// is a file over the size limit.
TEST(ReadFileBytes, OnlyRegularFilesWithinTheLimitAreRead) {
  test::TTempDir dir;
  ASSERT_EQ(::mkfifo((dir / "Unit.pas").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder.pas");
  test::WriteFile(dir / "big.pas", std::string(2 * 1024 * 1024 + 1, 'x'));
  std::filesystem::create_symlink(dir / "big.pas", dir / "link.pas");
  const struct {
    std::string path, reason;
  } refused[] = {
      {dir / "Unit.pas", "It is not a regular file"},
      {"/dev/zero", "It is not a regular file"},
      {dir / "folder.pas", "Is a directory"},
      {dir / "big.pas", "It is larger than 2 MB"},
  };
  for (const auto& c : refused) {
    auto read = std::async(std::launch::async, [&] { return ErrorOf([&] { ReadFileBytes(c.path, 2 * 1024 * 1024); }); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.path << " hangs";
    EXPECT_EQ(read.get(), "Cannot open file \"" + c.path + "\". " + c.reason);
  }
  EXPECT_EQ(ReadFileBytes(dir / "link.pas").size(), 2u * 1024 * 1024 + 1);  // links are followed
  EXPECT_EQ(kMaxInputBytes, 256u * 1024 * 1024);
}

TEST(Paths, FolderAndExtensionRules) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("/help"), "/help/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/help/"), "/help/");
  EXPECT_EQ(ChangeFileExt("/src/Grid.pas", ".rtf"), "/src/Grid.rtf");
  EXPECT_EQ(ChangeFileExt("/src/My.Unit.pas", ".rtf"), "/src/My.Unit.rtf");
  EXPECT_EQ(ChangeFileExt("/src/Grid", ".rtf"), "/src/Grid.rtf");
  EXPECT_EQ(ChangeFileExt("/src.d/Grid", ".rtf"), "/src.d/Grid.rtf");  // the folder's dot is not the name's
  EXPECT_EQ(ExtractFileName("/help/Lib.hpj"), "Lib.hpj");
  EXPECT_EQ(ExtractFilePath("/help/Lib.hpj"), "/help/");
  EXPECT_EQ(ExtractFileName("Lib.hpj"), "Lib.hpj");
}

}  // namespace
}  // namespace qm
