/*
 * Checks reading and writing of text files made of lines and comma-separated values. TextReader
 * splits a text by line or by value; TextWriter either rewrites a whole file, which takes effect
 * at commit, or appends to it directly. Injected disk-full errors show that a failed write leaves
 * the earlier contents as they were.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "temp_dir.h"

namespace lister {
namespace {

using lister::testing::TempDir;

TEST(TextReader, LineInputEndsAtCrLfLfOrCr) {
  // "\r\n" must count as one ending, or an empty line would appear between "one" and "two".
  TextReader r("one\r\ntwo\nthree\rfour");
  EXPECT_EQ(r.readLine(), "one");
  EXPECT_EQ(r.readLine(), "two");
  EXPECT_EQ(r.readLine(), "three");
  EXPECT_FALSE(r.atEnd());
  EXPECT_EQ(r.readLine(), "four");
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(r.readLine(), "");
}

TEST(TextReader, CtrlZEndsTheText) {
  TextReader r(
      "a\r\n\x1a"
      "garbage");
  EXPECT_EQ(r.readLine(), "a");
  EXPECT_TRUE(r.atEnd());
}

TEST(TextReader, InputValues) {
  // An unclosed quote ends with its line and keeps its comma, text between a closing quote and the
  // next comma is dropped, ",," gives an empty value, and a quote inside a bare value stays.
  TextReader r(" 12, \"A, B\" ,-3.5 7\r\n\"open,x\n\"q\"junk,last,,end\"");
  std::vector<std::string> got;
  while (!r.atEnd()) got.push_back(r.readValue());
  EXPECT_EQ(got, (std::vector<std::string>{"12", "A, B", "-3.5", "7", "open,x", "q", "last", "",
                                           "end\""}));
  EXPECT_EQ(r.readValue(), "");
}

class TextWriterTest : public ::testing::Test {
 protected:
  // The injected fault is shared by the whole program, so it is cleared here before it can reach
  // the next test.
  void TearDown() override { FaultInjection::reset(); }
  TempDir tmp;
};

TEST_F(TextWriterTest, WriteAndPrintFormsReadBack) {
  {
    TextWriter w(tmp / "t.scr");
    w.write({std::string("NAME"), 12.0, -0.5, std::string(""), 1e20});
    // A printed number has a blank or minus sign in front and a blank behind: 3 gives " 3 " and
    // -2.25 gives "-2.25 ".
    w.printNumber(3);
    w.printNumber(-2.25);
    w.lineEnd();
    w.commit();
  }
  EXPECT_EQ(tmp.readFile("t.scr"), "\"NAME\",12,-.5,\"\",1D+20\r\n 3 -2.25 \r\n");
  TextReader r = TextReader::fromFile(tmp / "t.scr");
  for (const char* want : {"NAME", "12", "-.5", "", "1D+20", "3", "-2.25"})
    EXPECT_EQ(r.readValue(), want);
  EXPECT_TRUE(r.atEnd());
}

TEST_F(TextWriterTest, UncommittedOrFailedRewriteLeavesTheOldFile) {
  tmp.writeFile("t.prc", "old\r\n");
  {
    TextWriter w(tmp / "t.prc");
    w.print("new");
  }  // abandoned
  EXPECT_EQ(tmp.readFile("t.prc"), "old\r\n");
  {
    TextWriter w(tmp / "t.prc");
    w.print(std::string(100, 'x'));
    // Room for 10 of the 100 bytes makes the commit fail partway through.
    FaultInjection::diskFullAfter(10);
    try {
      w.commit();
      FAIL();
    } catch (const FileError& e) {
      EXPECT_EQ(e.kind(), FileError::Kind::DiskFull);
    }
  }
  EXPECT_EQ(tmp.readFile("t.prc"), "old\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);  // no temp
}

TEST_F(TextWriterTest, AppendAddsWholeLinesOnly) {
  tmp.writeFile("log.txt", "a\r\n");
  TextWriter w(tmp / "log.txt", TextWriter::Mode::Append);
  w.print("b\r\n");
  // Two of the five bytes would fit, yet the file must end up with none of them.
  FaultInjection::diskFullAfter(2);
  EXPECT_THROW(w.print("ccc\r\n"), FileError);
  EXPECT_EQ(tmp.readFile("log.txt"), "a\r\nb\r\n");
}

TEST_F(TextWriterTest, MissingFileAndDirectory) {
  EXPECT_THROW(TextReader::fromFile(tmp / "none.txt"), FileError);
  try {
    TextWriter w(tmp / "no/such/dir.txt");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.kind(), FileError::Kind::NotFound);
  }
}

}  // namespace
}  // namespace lister
