#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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
  EXPECT_EQ(ErrorOf([] {
              TFileStream s("/dev/full");
              s.Write("data");
              s.Close();
            }),
            "Cannot write file \"/dev/full\". No space left on device");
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
